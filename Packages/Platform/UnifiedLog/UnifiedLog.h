#pragma once

#include <QLoggingCategory>
#include <QString>

namespace Platform::UnifiedLog {

enum class Level { Info, Error };

// One logging category per component type, named "<bundle identifier>.<TypeName>"
// (just the type name when the process has no bundle identifier). Created once, kept for the process.
const QLoggingCategory& category(const char* typeName);

// The category name a component type gets.
QString categoryName(const char* typeName);

// Writes one line at the level; skipped, as Qt allows, when the category is not enabled for it.
void write(const char* typeName, Level level, const QString& message);

} // namespace Platform::UnifiedLog
