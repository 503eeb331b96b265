#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "Concurrency/Task.h"
#include "Platform/AppIntents/IntentRegistry.h"

namespace Platform::AppIntents {

// The intents on a D-Bus connection: one object under a well-known name, with one method per intent
// (every parameter a text, in the intent's order; a list of texts as "as") and IntentMetadata, which
// answers the registry's description as JSON text. A failed intent answers its failure as a D-Bus error.
// Main thread.
class IntentBusService : public QDBusVirtualObject {
    Q_OBJECT

public:
    enum class PublishResult { published, noBus, nameTaken, failed };

    static inline const QString metadataMethod = QStringLiteral("IntentMetadata");

    IntentBusService(IntentRegistry registry, QString interfaceName, QObject* parent = nullptr);
    ~IntentBusService() override;

    // Registers the object at the path, then asks for the name without queueing behind another owner, so
    // that one process at most answers under it.
    PublishResult publish(QDBusConnection connection, const QString& serviceName, const QString& objectPath);
    // Gives the name and the object back; nothing when not published.
    void unpublish();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void answer(const QDBusMessage& call, const QDBusConnection& connection);
    Concurrency::Task<void> answerIntent(QDBusMessage call, QDBusConnection connection);
    // The texts as the reply carries them. An intent that keeps its answer gives the same list again: that
    // one is converted for the bus once, and later replies copy the converted texts.
    QVariant replyArgument(const QStringList& texts);

    const IntentRegistry m_registry;
    const QString m_interfaceName;
    const QString m_introspection;
    std::optional<QDBusConnection> m_connection;
    QString m_serviceName;
    QString m_objectPath;
    // Held so that its data cannot be reused by another list while the conversion stands for it.
    QStringList m_convertedTexts;
    QVariant m_convertedArgument;
};

} // namespace Platform::AppIntents
