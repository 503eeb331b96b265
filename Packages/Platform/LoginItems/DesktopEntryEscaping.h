#pragma once

#include <QString>
#include <QStringList>

// Writing values into freedesktop.org desktop entries.
namespace Platform::DesktopEntryEscaping {

// An Exec key's value that runs the program with the arguments exactly as given: each quoted when it holds
// a reserved character, escaped as the Exec rules require ("%" doubled), then escaped as a string value.
QString execValue(const QString& program, const QStringList& arguments);

// A string value with backslash, newline, tab and carriage return escaped.
QString stringValue(const QString& text);

} // namespace Platform::DesktopEntryEscaping
