#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Workflow actions in the form the Shortcuts library stores them: dictionaries with
// "WFWorkflowActionIdentifier" and "WFWorkflowActionParameters", a workflow's list of them kept as a
// binary property list.
namespace TestSupport::ShortcutsActions {

// The identifier older releases stored their Tagger action under.
QString taggerActionIdentifier();

// Parameters of a legacy Tagger action; a missing value leaves its key out of the stored dictionary.
struct TaggerParameters {
    std::optional<QString> tagType;
    std::optional<QString> appName;
    std::optional<QString> appIdentifier;
    std::optional<QString> placement;
    std::optional<QString> submenu;
};

QVariantMap action(const QString& identifier, const QVariantMap& parameters = {});
QVariantMap taggerAction(const TaggerParameters& parameters);
// A Tagger action for one application ("app" tag) or for all of them ("general" tag).
QVariantMap appTaggerAction(const QString& appName, const QString& appIdentifier,
                            const std::optional<QString>& submenu = std::nullopt);
QVariantMap globalTaggerAction(const std::optional<QString>& submenu = std::nullopt);

QByteArray binaryPropertyList(const QVariantList& actions);
QVariantList decode(const QByteArray& actionData);

} // namespace TestSupport::ShortcutsActions
