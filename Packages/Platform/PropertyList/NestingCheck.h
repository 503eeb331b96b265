#pragma once

#include <QByteArray>

namespace Platform::PropertyList {

// Whether the containers of a serialized property list nest deeper than maxDepth, checked without
// recursion before the parser sees the bytes (the parser recurses per level and a hostile file could
// exhaust the stack). Binary lists whose references form a cycle, or whose shared objects would expand
// into millions of copies, count as too deep.
bool exceedsNestingDepth(const QByteArray& bytes, int maxDepth);

} // namespace Platform::PropertyList
