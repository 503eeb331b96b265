/*
 * Turns a snapshot of the migration and two stored values into what the card shows. The source's
 * changed() replaces the snapshot and then emits the model's own changed(), on which the card
 * reads its properties again; a change of a stored value emits the same signal but keeps the
 * snapshot. A re-run takes two steps, requestRerun() and then confirmRerun(), joined by
 * m_confirmationShown.
 */
#include "MigrationStatusModel.h"

#include "DatabaseSetup/Migration/TaggerActionMigration.h"
#include "Platform/UserDefaults/UserDefaults.h"
#include "Plinth/Localization/Localized.h"
#include "UI/MainWindow/SettingsTab/MigrationStatusSource.h"
#include "UI/MainWindow/SettingsTab/RelativeDateText.h"

namespace {

// Pairs a pointer to a statistics member with its tile title, so statistics() can read the
// counters in one loop.
struct Counter {
    qint64 TaggerActionMigrationStatistics::*field;
    QString title;
};

// The list's order is the order of the tiles. It is built at each call, so the titles are looked
// up at that time too.
QList<Counter> counters() {
    return {
        {&TaggerActionMigrationStatistics::totalWorkflowsFound,
         localized("migration.statistics.totalWorkflowsFound", "Total Workflows Found",
                   "Migration card tile: workflows that hold a legacy Tagger action.")},
        {&TaggerActionMigrationStatistics::totalTagsFound,
         localized("migration.statistics.totalTagsFound", "Total Tags Found",
                   "Migration card tile: distinct legacy Tagger configurations found.")},
        {&TaggerActionMigrationStatistics::validRecords,
         localized("migration.statistics.validRecords", "Valid Records",
                   "Migration card tile: configurations that passed validation.")},
        {&TaggerActionMigrationStatistics::invalidRecords,
         localized("migration.statistics.invalidRecords", "Invalid Records",
                   "Migration card tile: configurations that failed validation.")},
        {&TaggerActionMigrationStatistics::successfullyMigrated,
         localized("migration.statistics.successfullyMigrated", "Successfully Migrated",
                   "Migration card tile: tags stored in the database.")},
        {&TaggerActionMigrationStatistics::failed,
         localized("migration.statistics.failed", "Failed",
                   "Migration card tile: tags that could not be stored.")},
    };
}

} // namespace

// Members are initialised in the order the class declares them: m_source and m_defaults must stay
// ahead of the two settings and the snapshot, which use them. The parameters themselves have been
// moved from by then.
MigrationStatusModel::MigrationStatusModel(std::shared_ptr<MigrationStatusSource> source,
                                           std::shared_ptr<Platform::UserDefaults> defaults, QLocale locale,
                                           std::function<QDateTime()> now, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_defaults(std::move(defaults))
    , m_locale(std::move(locale))
    , m_now(std::move(now))
    , m_lastMigrationError(TaggerActionMigration::lastMigrationErrorKey, QVariant(), m_defaults)
    , m_lastMigrationAttempt(TaggerActionMigration::lastMigrationAttemptKey, QVariant(), m_defaults)
    , m_snapshot(m_source->snapshot()) {
    connect(m_source.get(), &MigrationStatusSource::changed, this, &MigrationStatusModel::reload);
    // The two settings serve only to hear of changes; showsClearError() and lastAttemptText() read
    // the values from m_defaults.
    connect(&m_lastMigrationError, &Reducer::PersistedSetting::valueChanged, this,
            &MigrationStatusModel::changed);
    connect(&m_lastMigrationAttempt, &Reducer::PersistedSetting::valueChanged, this,
            &MigrationStatusModel::changed);
}

MigrationStatusModel::~MigrationStatusModel() = default;

QString MigrationStatusModel::statusLabel() const {
    return localizedLabel(m_snapshot.status);
}

QString MigrationStatusModel::statusSymbol() const {
    switch (m_snapshot.status) {
    case TaggerActionMigrationStatus::notStarted:
        return QStringLiteral("circle");
    case TaggerActionMigrationStatus::inProgress:
        return QStringLiteral("arrow.clockwise");
    case TaggerActionMigrationStatus::completed:
        return QStringLiteral("checkmark.circle.fill");
    case TaggerActionMigrationStatus::failed:
        return QStringLiteral("exclamationmark.triangle.fill");
    }
    // Reached only by a value outside the enum, which then looks like a migration that has not
    // started; statusTint() ends the same way.
    return QStringLiteral("circle");
}

QString MigrationStatusModel::statusTint() const {
    switch (m_snapshot.status) {
    case TaggerActionMigrationStatus::notStarted:
        return QStringLiteral("secondary");
    case TaggerActionMigrationStatus::inProgress:
        return QStringLiteral("blue");
    case TaggerActionMigrationStatus::completed:
        return QStringLiteral("green");
    case TaggerActionMigrationStatus::failed:
        return QStringLiteral("red");
    }
    return QStringLiteral("secondary");
}

bool MigrationStatusModel::showsProgress() const {
    // A run that has not given a message yet shows no progress, even though progress() already has
    // a number.
    return m_snapshot.status == TaggerActionMigrationStatus::inProgress &&
           m_snapshot.progressMessage.has_value();
}

QString MigrationStatusModel::progressText() const {
    return m_snapshot.progressMessage ? m_snapshot.progressMessage->localizedText() : QString();
}

bool MigrationStatusModel::showsStatistics() const {
    // Found workflows show the counters in any status, also during a run or after a failed one. A
    // completed run shows the section even when it found nothing, and statistics() may then be
    // empty.
    return m_snapshot.statistics.totalWorkflowsFound > 0 ||
           m_snapshot.status == TaggerActionMigrationStatus::completed;
}

QVariantList MigrationStatusModel::statistics() const {
    QVariantList tiles;
    for (const Counter& counter : counters()) {
        const qint64 value = m_snapshot.statistics.*counter.field;
        // With 3 workflows, 5 tags, 5 valid, 0 invalid, 5 migrated and 0 failed, four tiles are
        // made; the two zeros get none.
        if (value >= 1) {
            tiles.append(QVariantMap{{QStringLiteral("title"), counter.title},
                                     {QStringLiteral("value"), formattedCount(value, m_locale)}});
        }
    }
    return tiles;
}

bool MigrationStatusModel::canRerun() const {
    return m_snapshot.status != TaggerActionMigrationStatus::inProgress;
}

bool MigrationStatusModel::showsClearError() const {
    // Both conditions count: an error text still stored while the status is anything but failed
    // offers nothing to clear.
    const auto error = m_defaults->stringForKey(TaggerActionMigration::lastMigrationErrorKey);
    return error && !error->isEmpty() && m_snapshot.status == TaggerActionMigrationStatus::failed;
}

QString MigrationStatusModel::lastAttemptText() const {
    // The text is worked out when it is read, against m_now() at that moment. No timer renews it,
    // so a shown "2 hours ago" stays until some change emits changed().
    const auto attempt = m_defaults->dateForKey(TaggerActionMigration::lastMigrationAttemptKey);
    if (!attempt) {
        return QString();
    }
    return localized("migration.lastAttempt", "Last attempt: %1",
                     "Caption of the migration card; %1 is when the migration last started, relative to now "
                     "(\"yesterday\", \"2 hours ago\").")
        .arg(RelativeDateText::format(*attempt, m_now(), m_locale));
}

void MigrationStatusModel::requestRerun() {
    // While a run is in progress the request is dropped and no confirmation opens.
    if (canRerun()) {
        setConfirmationShown(true);
    }
}

void MigrationStatusModel::confirmRerun() {
    // Only an open confirmation starts a run. It is closed before rerun() is called, so a second
    // call, as from a double click, ends here, and listeners that react to the run find it closed
    // already.
    if (!m_confirmationShown) {
        return;
    }
    setConfirmationShown(false);
    m_source->rerun();
}

void MigrationStatusModel::cancelRerun() {
    setConfirmationShown(false);
}

void MigrationStatusModel::clearError() {
    // Emits nothing itself: the card hears of the removal through m_lastMigrationError, which
    // observes the same key.
    m_defaults->removeObjectForKey(TaggerActionMigration::lastMigrationErrorKey);
}

QString MigrationStatusModel::formattedCount(qint64 count, const QLocale& locale) {
    QLocale grouped = locale;
    // Works on a copy and clears just the one option, leaving the locale's others alone. The C
    // locale omits the group separator by default; with the option cleared, 1234567 becomes
    // 1,234,567 there.
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(count);
}

void MigrationStatusModel::reload() {
    // The snapshot is replaced before the signal, as listeners call the getters from within it.
    // The signal is sent even when the new snapshot equals the old.
    m_snapshot = m_source->snapshot();
    emit changed();
}

void MigrationStatusModel::setConfirmationShown(bool shown) {
    // Signals only a real change, so cancelling with no confirmation open stays silent.
    if (m_confirmationShown == shown) {
        return;
    }
    m_confirmationShown = shown;
    emit confirmationShownChanged();
}
