/*
 * Stores three texts and hashes them in a fixed order, so summaries with the same texts hash alike
 * under the same seed.
 */
#include "ChangelogSummary.h"

#include <utility>

#include <QHashFunctions>

ChangelogSummary::ChangelogSummary(QString version, QString title, QString checksum)
    : m_version(std::move(version))
    , m_title(std::move(title))
    , m_checksum(std::move(checksum)) {}

size_t qHash(const ChangelogSummary& summary, size_t seed) {
    return qHashMulti(seed, summary.version(), summary.title(), summary.checksum());
}
