#pragma once

#include <QList>
#include <QString>

#include "DataTransformation/TaggedWorkflow.h"

// One workflow as other programs read it: its identifier and the title the menu shows.
struct SlimWorkflow {
    QString workflowID;
    QString fullTitle;

    static SlimWorkflow from(const TaggedWorkflow& workflow);
    // Stably sorted by full title, compared code point by code point after NFC composition, so upper
    // case comes before lower case and the order depends on no locale.
    static QList<SlimWorkflow> sortedList(const QList<TaggedWorkflow>& workflows);

    bool operator==(const SlimWorkflow& other) const = default;
};
