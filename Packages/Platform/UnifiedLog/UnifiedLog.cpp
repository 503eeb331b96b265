#include "UnifiedLog.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <QMutex>

#include "Platform/Bundle/Bundle.h"

namespace Platform::UnifiedLog {

namespace {

struct Registry {
    QMutex mutex;
    // Categories keep a pointer to their name, so names and categories live as long as the process.
    std::map<std::string, std::pair<std::unique_ptr<std::string>, std::unique_ptr<QLoggingCategory>>>
        categories;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::atomic<Sink> installedSink{nullptr};

// The bare name of the function a source location names ("open" of "bool Bus::open(int)"), as __func__
// gives it; a lambda is named by the function it is in.
std::string_view bareFunctionName(std::string_view signature) {
    const std::string_view head = signature.substr(0, signature.find('('));
    const std::size_t start = head.find_last_of(": ");
    return start == std::string_view::npos ? head : head.substr(start + 1);
}

} // namespace

QString categoryName(const char* typeName) {
    static const QString subsystem = Bundle::main().bundleIdentifier().value_or(QString());
    const QString type = QString::fromUtf8(typeName);
    return subsystem.isEmpty() ? type : subsystem + QLatin1Char('.') + type;
}

const QLoggingCategory& category(const char* typeName) {
    Registry& instance = registry();
    QMutexLocker lock(&instance.mutex);
    auto& slot = instance.categories[typeName];
    if (!slot.second) {
        slot.first = std::make_unique<std::string>(categoryName(typeName).toStdString());
        slot.second = std::make_unique<QLoggingCategory>(slot.first->c_str(), QtInfoMsg);
    }
    return *slot.second;
}

void setSink(Sink sink) {
    installedSink.store(sink);
}

void write(const char* typeName, Level level, const QString& message, const char* file, const char* function,
           unsigned line) {
    write(typeName, level, message, Source{file, bareFunctionName(function), line});
}

void write(const char* typeName, Level level, const QString& message, const Source& source) {
    if (const Sink sink = installedSink.load()) {
        sink(Line{typeName, level, message, source});
    }
    const QLoggingCategory& target = category(typeName);
    if (level == Level::Info) {
        if (target.isInfoEnabled()) {
            QMessageLogger(nullptr, 0, nullptr, target.categoryName()).info("%s", qUtf8Printable(message));
        }
    } else if (target.isCriticalEnabled()) {
        QMessageLogger(nullptr, 0, nullptr, target.categoryName()).critical("%s", qUtf8Printable(message));
    }
}

} // namespace Platform::UnifiedLog
