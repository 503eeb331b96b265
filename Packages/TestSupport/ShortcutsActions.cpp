/*
 * Builds workflow actions as nested maps and converts lists of them to and from property list
 * bytes. The two shorthands for Tagger actions fill in TaggerParameters, taggerAction() turns
 * those into a parameter map, and action() wraps the map with its identifier. binaryPropertyList()
 * and decode() are opposite conversions, and both throw std::invalid_argument when the conversion
 * fails.
 */
#include "ShortcutsActions.h"

#include <stdexcept>

#include "Platform/PropertyList/PropertyList.h"

namespace TestSupport::ShortcutsActions {

QString taggerActionIdentifier() {
    return QStringLiteral("co.ferrowin.Quillet.Kelto_Release_Tagger");
}

QVariantMap action(const QString& identifier, const QVariantMap& parameters) {
    return {{QStringLiteral("WFWorkflowActionIdentifier"), identifier},
            {QStringLiteral("WFWorkflowActionParameters"), parameters}};
}

QVariantMap taggerAction(const TaggerParameters& parameters) {
    QVariantMap stored;
    if (parameters.tagType) {
        stored.insert(QStringLiteral("tagType"), *parameters.tagType);
    }
    // The name is stored one level deeper than the identifier, under "title" and then "key". With
    // neither given, installedApp is left out altogether instead of being stored as an empty
    // dictionary.
    if (parameters.appName || parameters.appIdentifier) {
        QVariantMap installedApp;
        if (parameters.appName) {
            installedApp.insert(QStringLiteral("title"),
                                QVariantMap{{QStringLiteral("key"), *parameters.appName}});
        }
        if (parameters.appIdentifier) {
            installedApp.insert(QStringLiteral("identifier"), *parameters.appIdentifier);
        }
        stored.insert(QStringLiteral("installedApp"), installedApp);
    }
    if (parameters.placement) {
        stored.insert(QStringLiteral("placement"), *parameters.placement);
    }
    if (parameters.submenu) {
        stored.insert(QStringLiteral("submenu"), *parameters.submenu);
    }
    return action(taggerActionIdentifier(), stored);
}

QVariantMap appTaggerAction(const QString& appName, const QString& appIdentifier,
                            const std::optional<QString>& submenu) {
    // The placement follows from the submenu: given "Work", the action stores placement "submenu"
    // and submenu "Work"; given none, it stores placement "top" and no submenu key.
    return taggerAction({QStringLiteral("app"), appName, appIdentifier,
                         submenu ? QStringLiteral("submenu") : QStringLiteral("top"), submenu});
}

QVariantMap globalTaggerAction(const std::optional<QString>& submenu) {
    // Leaving out both the name and the identifier keeps installedApp out of the stored
    // parameters.
    return taggerAction({QStringLiteral("general"), std::nullopt, std::nullopt,
                         submenu ? QStringLiteral("submenu") : QStringLiteral("top"), submenu});
}

QByteArray binaryPropertyList(const QVariantList& actions) {
    const auto bytes = Platform::PropertyList::serialize(actions, Platform::PropertyList::Format::Binary);
    if (!bytes) {
        throw std::invalid_argument("actions hold a value a property list cannot store");
    }
    return *bytes;
}

QVariantList decode(const QByteArray& actionData) {
    const auto parsed = Platform::PropertyList::parse(actionData);
    if (!parsed.value) {
        throw std::invalid_argument("action data is no property list: " + parsed.error.toStdString());
    }
    // A property list whose root is a dictionary parses well but gives an empty list here; only
    // data that cannot be parsed throws.
    return parsed.value->toList();
}

} // namespace TestSupport::ShortcutsActions
