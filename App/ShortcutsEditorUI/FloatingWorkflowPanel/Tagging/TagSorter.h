#pragma once

#include <functional>
#include <vector>

#include "DatabaseSetup/QuilletDB/WorkflowTag.h"

// The order in which the tag editor lists a workflow's tags. Any thread.
struct TagSorter {
    std::function<std::vector<WorkflowTag>(std::vector<WorkflowTag> tags)> sort;
};

// Live and preview: global tags first, then by the target's display name (a target that is not installed
// is filed under "Global (All Apps)"), as plain text: code points after NFC composition, case-sensitive,
// without locale. Stable. Test: stable by workflow identifier, compared the same way.
struct TagSorterKey {
    using Value = TagSorter;
    static Value liveValue();
    static Value previewValue() { return liveValue(); }
    static Value testValue();
};
