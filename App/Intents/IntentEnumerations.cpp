#include "IntentEnumerations.h"

#include "Plinth/Localization/Localized.h"

namespace {

template <typename Enumeration>
struct CaseText {
    Enumeration value;
    const char* rawValue;
};

template <typename Enumeration>
const QList<CaseText<Enumeration>>& caseTexts();

template <>
const QList<CaseText<MenuLevel>>& caseTexts() {
    static const QList<CaseText<MenuLevel>> texts{{MenuLevel::top, "top"}, {MenuLevel::submenu, "submenu"}};
    return texts;
}

template <>
const QList<CaseText<TagType>>& caseTexts() {
    static const QList<CaseText<TagType>> texts{{TagType::app, "app"}, {TagType::general, "general"}};
    return texts;
}

template <>
const QList<CaseText<WorkflowListType>>& caseTexts() {
    static const QList<CaseText<WorkflowListType>> texts{{WorkflowListType::tagged, "tagged"},
                                                         {WorkflowListType::active, "active"},
                                                         {WorkflowListType::global, "global"}};
    return texts;
}

QString caseDisplayText(MenuLevel value) {
    switch (value) {
    case MenuLevel::top:
        return localized(
            "enum.menuLevel.caseDisplayRepresentations.top", "in top-level menu",
            "Lower-case prepositional phrase inserted into the Tagger's parameter summaries; the "
            "workflow is shown directly in the root menu.");
    case MenuLevel::submenu:
        return localized(
            "enum.menuLevel.caseDisplayRepresentations.submenu", "in a submenu",
            "Lower-case prepositional phrase in the Tagger's parameter summaries, followed there by "
            "the user's submenu name.");
    }
    return QString();
}

QString caseDisplayText(TagType value) {
    switch (value) {
    case TagType::app:
        return localized(
            "enum.tagType.caseDisplayRepresentations.app", "when app",
            "Lower-case fragment in the Tagger's parameter summaries, followed there by the chosen "
            "application's name and then the words \"is active\".");
    case TagType::general:
        return localized(
            "enum.tagType.caseDisplayRepresentations.general", "at all times",
            "Lower-case adverbial phrase in the Tagger's parameter summaries: the workflow is always "
            "available, whatever application is in front.");
    }
    return QString();
}

QString caseDisplayText(WorkflowListType value) {
    switch (value) {
    case WorkflowListType::tagged:
        return localized(
            "enum.workflowListType.caseDisplayRepresentations.tagged", "all tagged workflows",
            "Lower-case noun phrase in the Get Workflows parameter summary, between \"Get list of\" "
            "and \"from Quillet\": every workflow that carries a tag.");
    case WorkflowListType::active:
        return localized("enum.workflowListType.caseDisplayRepresentations.active", "active workflows",
                         "The same place: the workflows tagged for the application currently in front.");
    case WorkflowListType::global:
        return localized("enum.workflowListType.caseDisplayRepresentations.global",
                         "always available workflows",
                         "The same place: the workflows shown whatever application is in front.");
    }
    return QString();
}

QString enumerationTypeText(MenuLevel) {
    return localized("enum.menuLevel.typeDisplayRepresentation", "Menu level",
                     "Type name of the menu-placement choices of the legacy Quillet Tagger action.");
}

QString enumerationTypeText(TagType) {
    return localized("enum.tagType.typeDisplayRepresentation", "Tag type",
                     "Type name of the availability choices of the legacy Tagger action.");
}

QString enumerationTypeText(WorkflowListType) {
    return localized(
        "enum.workflowListType.typeDisplayRepresentation", "Workflow list type",
        "Type name for choosing which group of Quillet workflows the Get Workflows action returns.");
}

} // namespace

template <typename Enumeration>
QList<Enumeration> IntentEnumeration<Enumeration>::allCases() {
    QList<Enumeration> cases;
    for (const auto& text : caseTexts<Enumeration>()) {
        cases.append(text.value);
    }
    return cases;
}

template <typename Enumeration>
std::optional<Enumeration> IntentEnumeration<Enumeration>::fromRawValue(const QString& rawValue) {
    for (const auto& text : caseTexts<Enumeration>()) {
        if (rawValue == QLatin1String(text.rawValue)) {
            return text.value;
        }
    }
    return std::nullopt;
}

template <typename Enumeration>
QString IntentEnumeration<Enumeration>::rawValue(Enumeration value) {
    for (const auto& text : caseTexts<Enumeration>()) {
        if (text.value == value) {
            return QLatin1String(text.rawValue);
        }
    }
    return QString();
}

template <typename Enumeration>
QString IntentEnumeration<Enumeration>::typeDisplayText() {
    static const QString text = enumerationTypeText(Enumeration{});
    return text;
}

template <typename Enumeration>
QString IntentEnumeration<Enumeration>::displayText(Enumeration value) {
    return caseDisplayText(value);
}

template struct IntentEnumeration<MenuLevel>;
template struct IntentEnumeration<TagType>;
template struct IntentEnumeration<WorkflowListType>;
