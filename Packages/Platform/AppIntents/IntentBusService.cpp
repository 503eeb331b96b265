/*
 * Offers the intents of a registry as methods of one D-Bus object, with texts as arguments, plus a
 * method that returns the registry's metadata as JSON. publish() puts the object and then the bus
 * name on a connection; unpublish() takes them back. Calls arrive in handleMessage(), which
 * refuses unknown methods at once and queues the others to the thread of this object. There
 * answer() replies to the metadata call itself and starts the coroutine answerIntent() for an
 * intent, which checks the arguments, awaits the registry and sends the reply over the connection
 * the call came by.
 */
#include "IntentBusService.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonDocument>
#include <QMetaObject>

#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Plinth/StringExtensions/QuotedExcerpt.h"

namespace Platform::AppIntents {

namespace {

constexpr const char* logComponent = "IntentBusService";

// Names end up inside XML attributes, hence the escaping. The text is built once, in the
// constructor, and describes the registry as it was then.
QString introspection(const IntentRegistry& registry, const QString& interfaceName) {
    QString xml = QStringLiteral("<interface name=\"%1\">\n").arg(interfaceName.toHtmlEscaped());
    for (const IntentDefinition& intent : registry.intents()) {
        xml += QStringLiteral("  <method name=\"%1\">\n").arg(intent.methodName.toHtmlEscaped());
        // One "s" per parameter, as textArguments() demands: an intent with two parameters is
        // announced and accepted with the signature "ss".
        for (const IntentParameter& parameter : intent.parameters) {
            xml += QStringLiteral("    <arg name=\"%1\" type=\"s\" direction=\"in\"/>\n")
                       .arg(parameter.name.toHtmlEscaped());
        }
        // A result of type "as" is an array of strings. Without this line the method is announced
        // as returning nothing.
        if (intent.resultType == IntentDefinition::ResultType::texts) {
            xml += QStringLiteral("    <arg name=\"result\" type=\"as\" direction=\"out\"/>\n");
        }
        xml += QStringLiteral("  </method>\n");
    }
    xml += QStringLiteral("  <method name=\"%1\">\n"
                          "    <arg name=\"json\" type=\"s\" direction=\"out\"/>\n"
                          "  </method>\n"
                          "</interface>\n")
               .arg(IntentBusService::metadataMethod);
    return xml;
}

// Every argument a text: the signature "s" once per parameter.
QStringList textArguments(const QDBusMessage& call, qsizetype count, bool* ok) {
    *ok = call.signature() == QString(count, QLatin1Char('s'));
    // For two parameters only "ss" passes, for none only the empty signature. After a mismatch the
    // list stays empty, but so it does for an intent without parameters, so callers must look at
    // ok and not at the list.
    QStringList texts;
    if (*ok) {
        for (const QVariant& argument : call.arguments()) {
            texts.append(argument.toString());
        }
    }
    return texts;
}

} // namespace

// The introspection is built from the members, because the parameters have been moved from by
// then. Members are initialised in order of declaration, so m_registry and m_interfaceName must be
// declared before m_introspection.
IntentBusService::IntentBusService(IntentRegistry registry, QString interfaceName, QObject* parent)
    : QDBusVirtualObject(parent)
    , m_registry(std::move(registry))
    , m_interfaceName(std::move(interfaceName))
    , m_introspection(introspection(m_registry, m_interfaceName)) {}

IntentBusService::~IntentBusService() {
    unpublish();
}

IntentBusService::PublishResult
IntentBusService::publish(QDBusConnection connection, const QString& serviceName, const QString& objectPath) {
    if (!connection.isConnected()) {
        UnifiedLog::write(logComponent, UnifiedLog::Level::Error,
                          QStringLiteral("No session bus for the intents: ") +
                              connection.lastError().message());
        return PublishResult::noBus;
    }
    // The object comes before the name: as soon as the name is owned clients may call, and
    // something has to be there to answer.
    if (!connection.registerVirtualObject(objectPath, this)) {
        UnifiedLog::write(logComponent, UnifiedLog::Level::Error,
                          QStringLiteral("Cannot register the intents at ") + objectPath);
        return PublishResult::failed;
    }
    // A name in use is reported right away instead of waiting in the queue for it, and once owned
    // it cannot be taken over by another process.
    const auto reply =
        connection.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        // Undoes the first step, so that a failed publish() leaves nothing on the connection.
        connection.unregisterObject(objectPath);
        // A valid reply means that the bus answered and refused the name; an invalid one means
        // that the request itself failed.
        const bool taken = reply.isValid();
        UnifiedLog::write(
            logComponent, UnifiedLog::Level::Error,
            taken
                ? QStringLiteral("Another process owns the bus name ") + serviceName
                : QStringLiteral("Cannot own the bus name %1: %2").arg(serviceName, reply.error().message()));
        return taken ? PublishResult::nameTaken : PublishResult::failed;
    }
    // Stored only after both steps succeeded, because unpublish() takes a set m_connection as the
    // sign that there is something to take back.
    m_connection = connection;
    m_serviceName = serviceName;
    m_objectPath = objectPath;
    UnifiedLog::write(logComponent, UnifiedLog::Level::Info,
                      QStringLiteral("Intents published on the session bus as ") + serviceName);
    return PublishResult::published;
}

void IntentBusService::unpublish() {
    if (!m_connection) {
        return;
    }
    // The reverse of publish(): the name goes first, so clients stop finding the service before
    // its object disappears.
    m_connection->unregisterService(m_serviceName);
    m_connection->unregisterObject(m_objectPath);
    m_connection.reset();
}

QString IntentBusService::introspect(const QString&) const {
    return m_introspection;
}

// Returning false leaves the message to Qt; true means that the reply is up to this class. D-Bus
// lets a caller omit the interface, and then the method name alone decides.
bool IntentBusService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage ||
        (!message.interface().isEmpty() && message.interface() != m_interfaceName)) {
        return false;
    }
    // Refusing unknown methods here is what allows answerIntent() to use the intent it looks up
    // without a null check.
    if (message.member() != metadataMethod && !m_registry.intent(message.member())) {
        connection.send(message.createErrorReply(
            QDBusError::UnknownMethod, QStringLiteral("No method %1").arg(quotedExcerpt(message.member()))));
        return true;
    }
    // The bus may deliver on its own thread; the intents run on the main thread, where this object lives.
    message.setDelayedReply(true);
    // The delayed reply keeps Qt from answering by itself when this function returns. Message and
    // connection are captured by value because the references end with this call, and with this
    // object as context Qt drops the queued call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, message, connection] { answer(message, connection); }, Qt::QueuedConnection);
    return true;
}

void IntentBusService::answer(const QDBusMessage& call, const QDBusConnection& connection) {
    if (call.member() == metadataMethod) {
        if (!call.signature().isEmpty()) {
            connection.send(call.createErrorReply(QDBusError::InvalidArgs,
                                                  metadataMethod + QStringLiteral(" takes no arguments")));
            return;
        }
        connection.send(call.createReply(
            QString::fromUtf8(QJsonDocument(m_registry.metadata()).toJson(QJsonDocument::Compact))));
        return;
    }
    answerIntent(call, connection).boundTo(this);
}

// Takes its arguments by value: the coroutine may be suspended at co_await after answer() has
// returned, and references would then dangle.
Concurrency::Task<void> IntentBusService::answerIntent(QDBusMessage call, QDBusConnection connection) {
    const IntentDefinition* intent = m_registry.intent(call.member());
    bool textsOnly = false;
    const QStringList arguments = textArguments(call, intent->parameters.size(), &textsOnly);
    if (!textsOnly) {
        connection.send(call.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("%1 takes %2 text arguments (signature \"%3\"), not %4")
                .arg(intent->methodName)
                .arg(intent->parameters.size())
                .arg(QString(intent->parameters.size(), QLatin1Char('s')), quotedExcerpt(call.signature()))));
        co_return;
    }
    const IntentOutcome outcome = co_await m_registry.perform(call.member(), arguments);
    // Three outcomes with one reply each: the intent's own error, its texts, or an empty reply
    // when it has no result. A path that sent nothing would leave the caller waiting until its
    // timeout, since the reply was marked as delayed.
    if (outcome.isFailure()) {
        UnifiedLog::write(logComponent, UnifiedLog::Level::Info,
                          QStringLiteral("%1 answered %2: %3")
                              .arg(call.member(), outcome.error().name, outcome.error().message));
        connection.send(call.createErrorReply(outcome.error().name, outcome.error().message));
    } else if (outcome.value()) {
        connection.send(call.createReply(replyArgument(*outcome.value())));
    } else {
        connection.send(call.createReply());
    }
}

// Keeps the last conversion, so that an intent returning the same shared list again needs no new
// one. Equal texts in separate lists are converted again, which costs time but gives the same
// reply. The validity check covers the first call: an empty result can count as shared with the
// still empty m_convertedTexts.
QVariant IntentBusService::replyArgument(const QStringList& texts) {
    // Sharing the data means holding the same texts: a list changed since would have been copied first.
    if (!m_convertedArgument.isValid() || !m_convertedTexts.isSharedWith(texts)) {
        QDBusArgument converted;
        converted << texts;
        // Holding a reference keeps the data alive, so no other list can turn up at the same
        // address and be mistaken for this one.
        m_convertedTexts = texts;
        m_convertedArgument = QVariant::fromValue(converted);
    }
    return m_convertedArgument;
}

} // namespace Platform::AppIntents
