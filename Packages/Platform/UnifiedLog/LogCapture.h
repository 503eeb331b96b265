#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QtMessageHandler>

namespace Platform::UnifiedLog {

// Records every log line while it exists, for tests to read; lines still reach the previous handler.
class LogCapture {
public:
    struct Entry {
        QString category;
        QtMsgType type;
        QString message;
    };

    LogCapture();
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Entry> entries() const;
    // Messages of one component type, in order.
    QStringList messages(const char* typeName) const;
    bool contains(const QString& message) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    mutable QMutex m_mutex;
    QList<Entry> m_entries;
    QtMessageHandler m_previous = nullptr;
};

} // namespace Platform::UnifiedLog
