#pragma once

#include <QByteArray>

#include "Platform/PropertyList/PropertyList.h"

namespace Platform::PropertyList {

// Reads a binary property list ("bplist00") without trusting any of its offsets, counts or references:
// every read is bounds-checked, a reference cycle, nesting deeper than maxDepth, a dictionary key that is
// not text or holds U+0000, and shared objects that would expand past a fixed number of values are refused.
ParseResult parseBinary(const QByteArray& bytes, int maxDepth);

} // namespace Platform::PropertyList
