#pragma once

#include <string_view>

#include <QLoggingCategory>
#include <QString>

namespace Platform::UnifiedLog {

// Warnings go to the category at error level, like errors; the sink tells them apart.
enum class Level { Info, Warning, Error };

// Where a line was written: the source file's path, the function's name and the line.
struct Source {
    std::string_view file;
    std::string_view function;
    unsigned line = 0;
};

// One line as it is written.
struct Line {
    const char* component;
    Level level;
    const QString& message;
    Source source;
};

// Receives every line written, whatever its category lets through: the diagnostics log. Any thread.
using Sink = void (*)(const Line& line);

// One logging category per component type, named "<bundle identifier>.<TypeName>"
// (just the type name when the process has no bundle identifier). Created once, kept for the process.
const QLoggingCategory& category(const char* typeName);

// The category name a component type gets.
QString categoryName(const char* typeName);

// From now on every line also goes to the sink; nullptr for none.
void setSink(Sink sink);

// The one way a line is logged: it goes to the sink, and to the component's category unless the category
// is not enabled for the level (as Qt allows). The first form names the place it is called from (through the
// builtins both compilers have: clang 14 cannot build std::source_location with this standard library).
void write(const char* typeName, Level level, const QString& message, const char* file = __builtin_FILE(),
           const char* function = __builtin_FUNCTION(), unsigned line = __builtin_LINE());
void write(const char* typeName, Level level, const QString& message, const Source& source);

} // namespace Platform::UnifiedLog
