#pragma once

#include <QByteArray>

// Property lists that stopped the process when read, kept as they were found.
namespace TestSupport::HostilePropertyLists {

// 53 bytes: a binary dictionary whose one key is the UTF-16 text "a" followed by U+0000.
QByteArray binaryKeyHoldingNul();

// 80 bytes: a binary dictionary {kept: "yes", submenu: "before", U+0000, "after"}; no writer keeps that
// string whole.
QByteArray binaryStringHoldingNul();

// About 4 MB of XML: a comment holding 175,000 closing array tags, then arrays nested 200,000 deep.
QByteArray xmlNestedBehindComment();

} // namespace TestSupport::HostilePropertyLists
