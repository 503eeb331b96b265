/*
 * Puts the submenu before the title and hashes id, target and submenu; fields left out of the
 * hash, such as the title, merely let unequal workflows collide.
 */
#include "TaggedWorkflow.h"

#include <QHash>

QString TaggedWorkflow::fullTitle() const {
    if (submenu && !submenu->trimmed().isEmpty()) {
        return *submenu + QStringLiteral(" \u226B ") + title;
    }
    return title;
}

size_t qHash(const TaggedWorkflow& workflow, size_t seed) {
    const QString target =
        workflow.targetBundleID.trimmed().isEmpty() ? QStringLiteral("-") : workflow.targetBundleID;
    // Target and submenu go into one arg call, so a "%3" inside the target stays plain text.
    return qHash(
        QStringLiteral("%1:%2:%3").arg(workflow.id).arg(target, workflow.submenu.value_or(QString())), seed);
}
