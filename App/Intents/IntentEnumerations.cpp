/*
 * Holds the raw values and display texts of three enumerations in one static table each, and
 * implements the shared IntentEnumeration operations by searching those tables. The enumeration
 * type selects the table, so the operations are written once as templates. Localized texts are
 * produced on first use and then kept for the process, while keys and raw values are read from the
 * table each time.
 */
#include "IntentEnumerations.h"

#include "Plinth/Localization/Localized.h"

namespace {

// Keeps the arguments of localized() together, so the key can also be handed out without
// localizing anything.
struct DisplayText {
    const char* key;
    const char* defaultText;
    const char* comment;

    QString localizedText() const { return localized(key, defaultText, comment); }
};

// Ties an enumerator to its raw value and its text. The raw value is separate from the display
// text, so rewording or translating the text leaves fromRawValue() unaffected.
template <typename Enumeration>
struct CaseText {
    Enumeration value;
    const char* rawValue;
    DisplayText display;
};

template <typename Enumeration>
struct EnumerationTexts {
    DisplayText type;
    QList<CaseText<Enumeration>> cases;
};

// Declared without a general definition: an enumeration needs its own specialisation below before
// the operations can be built for it.
template <typename Enumeration>
const EnumerationTexts<Enumeration>& enumerationTexts();

// The specialisation is chosen by its return type. Its table is a function-local static, built on
// first use, so pointers into it stay valid while the program runs.
template <>
const EnumerationTexts<MenuLevel>& enumerationTexts() {
    static const EnumerationTexts<MenuLevel> texts{
        {"enum.menuLevel.typeDisplayRepresentation", "Menu level",
         "Type name of the menu-placement choices of the legacy Quillet Tagger action."},
        {{MenuLevel::top,
          "top",
          {"enum.menuLevel.caseDisplayRepresentations.top", "in top-level menu",
           "Lower-case prepositional phrase inserted into the Tagger's parameter summaries; the workflow "
           "is shown directly in the root menu."}},
         {MenuLevel::submenu,
          "submenu",
          {"enum.menuLevel.caseDisplayRepresentations.submenu", "in a submenu",
           "Lower-case prepositional phrase in the Tagger's parameter summaries, followed there by the "
           "user's submenu name."}}}};
    return texts;
}

// An enumerator left out of its table is missing from allCases(), cannot be parsed, and has empty
// texts, so a new one has to be added here as well.
template <>
const EnumerationTexts<TagType>& enumerationTexts() {
    static const EnumerationTexts<TagType> texts{
        {"enum.tagType.typeDisplayRepresentation", "Tag type",
         "Type name of the availability choices of the legacy Tagger action."},
        {{TagType::app,
          "app",
          {"enum.tagType.caseDisplayRepresentations.app", "when app",
           "Lower-case fragment in the Tagger's parameter summaries, followed there by the chosen "
           "application's name and then the words \"is active\"."}},
         {TagType::general,
          "general",
          {"enum.tagType.caseDisplayRepresentations.general", "at all times",
           "Lower-case adverbial phrase in the Tagger's parameter summaries: the workflow is always "
           "available, whatever application is in front."}}}};
    return texts;
}

// The order of the entries is the order allCases() returns: tagged, active, global.
template <>
const EnumerationTexts<WorkflowListType>& enumerationTexts() {
    static const EnumerationTexts<WorkflowListType> texts{
        {"enum.workflowListType.typeDisplayRepresentation", "Workflow list type",
         "Type name for choosing which group of Quillet workflows the Get Workflows action returns."},
        {{WorkflowListType::tagged,
          "tagged",
          {"enum.workflowListType.caseDisplayRepresentations.tagged", "all tagged workflows",
           "Lower-case noun phrase in the Get Workflows parameter summary, between \"Get list of\" and "
           "\"from Quillet\": every workflow that carries a tag."}},
         {WorkflowListType::active,
          "active",
          {"enum.workflowListType.caseDisplayRepresentations.active", "active workflows",
           "The same place: the workflows tagged for the application currently in front."}},
         {WorkflowListType::global,
          "global",
          {"enum.workflowListType.caseDisplayRepresentations.global", "always available workflows",
           "The same place: the workflows shown whatever application is in front."}}}};
    return texts;
}

// Returns a pointer into the static table, or null for a value the table does not list; callers
// have to check it.
template <typename Enumeration>
const CaseText<Enumeration>* caseText(Enumeration value) {
    for (const auto& text : enumerationTexts<Enumeration>().cases) {
        if (text.value == value) {
            return &text;
        }
    }
    return nullptr;
}

} // namespace

template <typename Enumeration>
QList<Enumeration> IntentEnumeration<Enumeration>::allCases() {
    QList<Enumeration> cases;
    for (const auto& text : enumerationTexts<Enumeration>().cases) {
        cases.append(text.value);
    }
    return cases;
}

template <typename Enumeration>
std::optional<Enumeration> IntentEnumeration<Enumeration>::fromRawValue(const QString& rawValue) {
    for (const auto& text : enumerationTexts<Enumeration>().cases) {
        // The match is exact and case-sensitive: "top" gives MenuLevel::top, while "Top" gives
        // nothing.
        if (rawValue == QLatin1String(text.rawValue)) {
            return text.value;
        }
    }
    return std::nullopt;
}

template <typename Enumeration>
QString IntentEnumeration<Enumeration>::rawValue(Enumeration value) {
    const auto* text = caseText(value);
    return text ? QLatin1String(text->rawValue) : QString();
}

template <typename Enumeration>
QString IntentEnumeration<Enumeration>::typeDisplayText() {
    // Each enumeration has its own static here, since each instantiation of the template is a
    // separate function.
    static const QString text = enumerationTexts<Enumeration>().type.localizedText();
    return text;
}

template <typename Enumeration>
QString IntentEnumeration<Enumeration>::displayText(Enumeration value) {
    // The first call localizes the texts of all cases of the enumeration, in table order, so that
    // a text and its case share an index.
    static const QList<QString> texts = [] {
        QList<QString> result;
        for (const auto& text : enumerationTexts<Enumeration>().cases) {
            result.append(text.display.localizedText());
        }
        return result;
    }();
    const auto& cases = enumerationTexts<Enumeration>().cases;
    // Finds the position in the table and takes the text at the same one: WorkflowListType::global
    // is at index 2, so it gets texts[2].
    for (qsizetype index = 0; index < cases.size(); ++index) {
        if (cases[index].value == value) {
            return texts[index];
        }
    }
    return QString();
}

template <typename Enumeration>
QString IntentEnumeration<Enumeration>::typeDisplayTextKey() {
    return QLatin1String(enumerationTexts<Enumeration>().type.key);
}

template <typename Enumeration>
QString IntentEnumeration<Enumeration>::displayTextKey(Enumeration value) {
    const auto* text = caseText(value);
    return text ? QLatin1String(text->display.key) : QString();
}

// The member templates are defined only in this source file, so they have to be instantiated here
// for other files to link against them. A further enumeration needs a line of its own as well as a
// table.
template struct IntentEnumeration<MenuLevel>;
template struct IntentEnumeration<TagType>;
template struct IntentEnumeration<WorkflowListType>;
