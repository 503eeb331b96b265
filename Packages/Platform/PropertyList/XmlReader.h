#pragma once

#include <QByteArray>

#include "Platform/PropertyList/PropertyList.h"

namespace Platform::PropertyList {

// Reads an XML property list with a pull parser, so comments, character data, processing instructions and
// document types are read as XML defines them and nesting deeper than maxDepth is refused as it is met.
ParseResult parseXml(const QByteArray& bytes, int maxDepth);

} // namespace Platform::PropertyList
