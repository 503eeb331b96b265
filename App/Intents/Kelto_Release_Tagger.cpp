/*
 * Describes an action with four parameters whose running has no effect: perform() and the
 * doNothing handler both finish at once. What matters is the description, made of the parameters
 * with their defaults and options and of four summary sentences with conditions. definition()
 * hands out the whole list of summaries, while parameterSummary() picks one for this object's own
 * tag type and placement by the same conditions. The first summary that fits is taken, so the list
 * has to run from the most specific to the one without conditions.
 */
#include "Kelto_Release_Tagger.h"

#include <algorithm>

#include "Intents/InstalledAppCatalogue.h"
#include "Intents/InstalledAppsProvider.h"
#include "Plinth/Localization/Localized.h"

using namespace Platform::AppIntents;

namespace {

// The summary conditions use these names as keys, and the summary texts repeat them inside ${...},
// so a name changed here has to be changed in the texts as well.
const QString tagTypeName = QStringLiteral("tagType");
const QString installedAppName = QStringLiteral("installedApp");
const QString placementName = QStringLiteral("placement");
const QString submenuName = QStringLiteral("submenu");

// Passed to the parameters as a function, so the options and their texts are built when asked for.
// They come in declaration order: top before submenu for MenuLevel.
template <typename Enumeration>
QList<IntentOption> enumerationOptions() {
    QList<IntentOption> options;
    for (const Enumeration value : IntentEnumeration<Enumeration>::allCases()) {
        options.append({IntentEnumeration<Enumeration>::rawValue(value),
                        IntentEnumeration<Enumeration>::displayText(value)});
    }
    return options;
}

// Each summary: its key text, then the places of the listed parameters.
IntentParameterSummary summary(QMap<QString, QString> when, const char* key, QString text,
                               const QStringList& placeholders) {
    // The placeholders follow their order in the key text, not in the sentence: the last summary
    // lists installedApp first although its English sentence names it last.
    return {std::move(when), QLatin1String(key), std::move(text), placeholders};
}

// The order matters, as the first entry whose conditions hold is taken. A general tag in a submenu
// meets the conditions of all four, so the entry naming both has to come first. A general tag at
// the top level falls to the second, an application tag in a submenu to the third, and an
// application tag at the top level to the last, which has no conditions.
const QList<IntentParameterSummary>& summaries() {
    // Built on the first call and kept, so the texts stay those looked up then, and references
    // into the list stay valid.
    static const QList<IntentParameterSummary> list{
        summary(
            {{tagTypeName, QStringLiteral("general")}, {placementName, QStringLiteral("submenu")}},
            "intent.tagger.parameterSummary.tagType.general.placement.submenu",
            localized("intent.tagger.parameterSummary.tagType.general.placement.submenu ${placement} "
                      "${submenu} ${tagType}",
                      "Show this workflow ${placement} ${submenu} ${tagType}",
                      "Summary of the legacy Quillet Tagger action for a workflow shown at all times in a "
                      "submenu; the placeholders become \"in a submenu\", the submenu's name and \"at all "
                      "times\"."),
            {placementName, submenuName, tagTypeName}),
        summary(
            {{tagTypeName, QStringLiteral("general")}},
            "intent.tagger.parameterSummary.tagType.general.placement.defaultCase",
            localized("intent.tagger.parameterSummary.tagType.general.placement.defaultCase ${placement} "
                      "${tagType}",
                      "Show this workflow ${placement} ${tagType}",
                      "Summary of the legacy Quillet Tagger action for a workflow shown at all times in the "
                      "top-level menu; the placeholders become \"in top-level menu\" and \"at all times\"."),
            {placementName, tagTypeName}),
        summary({{placementName, QStringLiteral("submenu")}},
                "intent.tagger.parameterSummary.tagType.defaultCase.placement.submenu",
                localized(
                    "intent.tagger.parameterSummary.tagType.defaultCase.placement.submenu ${installedApp} "
                    "${placement} ${submenu} ${tagType}",
                    "Show this workflow ${tagType} ${installedApp} is active, ${placement} ${submenu}",
                    "Summary of the legacy Quillet Tagger action for a workflow shown in a submenu while an "
                    "application is in front; ${tagType} becomes \"when app\", followed by the "
                    "application's name."),
                {installedAppName, placementName, submenuName, tagTypeName}),
        summary(
            {}, "intent.tagger.parameterSummary.tagType.defaultCase.placement.defaultCase",
            localized("intent.tagger.parameterSummary.tagType.defaultCase.placement.defaultCase "
                      "${installedApp} ${placement} ${tagType}",
                      "Show this workflow ${placement} ${tagType} ${installedApp} is active",
                      "Summary of the legacy Quillet Tagger action for a workflow shown in the top-level "
                      "menu while an application is in front; ${tagType} becomes \"when app\", followed by "
                      "the application's name."),
            {installedAppName, placementName, tagTypeName}),
    };
    return list;
}

// Succeeds with no value, in line with ResultType::none. The arguments are not looked at, so their
// content cannot make the action fail.
Concurrency::Task<IntentOutcome> doNothing(IntentArguments) {
    co_return IntentOutcome::success(std::nullopt);
}

} // namespace

Concurrency::Task<void> Kelto_Release_Tagger::perform() const {
    // This statement is what makes the function a coroutine; without it there would be no task to
    // return.
    co_return;
}

IntentParameterSummary Kelto_Release_Tagger::parameterSummary() const {
    // Only the two parameters that the conditions name are entered. The application and the
    // submenu text play no part in the choice, even when they are unset.
    const QMap<QString, QString> chosen{{tagTypeName, IntentEnumeration<TagType>::rawValue(tagType)},
                                        {placementName, IntentEnumeration<MenuLevel>::rawValue(placement)}};
    for (const IntentParameterSummary& candidate : summaries()) {
        const auto conditions = candidate.when.asKeyValueRange();
        // all_of is true for an empty range, so the entry without conditions matches any choice
        // and must stay last.
        if (std::all_of(conditions.begin(), conditions.end(), [&](const auto& condition) {
                return chosen.value(condition.first) == condition.second;
            })) {
            return candidate;
        }
    }
    return summaries().back();
}

// The summaries go out as a whole list with their conditions, since no parameter values have been
// chosen yet when the action is described.
IntentDefinition Kelto_Release_Tagger::definition(std::shared_ptr<const InstalledAppCatalogue> catalogue) {
    return {QStringLiteral("Kelto_Release_Tagger"),
            QStringLiteral("Tagger"),
            title(),
            std::nullopt,
            parameters(std::move(catalogue)),
            summaries(),
            IntentDefinition::ResultType::none,
            &doNothing};
}

QString Kelto_Release_Tagger::title() {
    return localized(
        "intent.tagger.title", "Quillet Tagger",
        "Title of the deprecated Tagger action, which older releases used to tag a workflow. Keep "
        "the product name unchanged.");
}

QList<IntentParameter>
Kelto_Release_Tagger::parameters(std::shared_ptr<const InstalledAppCatalogue> catalogue) {
    // The default is the same case as the initial value of the tagType member; keep the two in
    // step, as with placement and MenuLevel::top below.
    const IntentParameter tagTypeParameter{
        tagTypeName,
        QStringLiteral("TagType"),
        IntentEnumeration<TagType>::typeDisplayText(),
        localized("intent.tagger.parameter.tagType.title", "Tag type",
                  "Title of the Tagger parameter that chooses whether a workflow is always shown or only for "
                  "one application. Keep the product name unchanged."),
        localized(
            "intent.tagger.parameter.tagType.description",
            "Is this a general tag or is it an app tag, i.e. should the workflow be shown at all times or "
            "just when a specific application is active?",
            "Description of the Tagger's tag type parameter. Keep the product name unchanged."),
        false,
        IntentEnumeration<TagType>::rawValue(TagType::app),
        &enumerationOptions<TagType>,
        true};
    // Has no default value, and the flag before it is true, as for the submenu; these are the two
    // parameters whose members are std::optional.
    const IntentParameter installedAppParameter{
        installedAppName,
        QStringLiteral("InstalledApp"),
        InstalledApp::typeDisplayText(),
        localized("intent.tagger.parameter.installedApp.title", "Application",
                  "Title of the Tagger parameter that chooses the application a workflow is shown for. Keep "
                  "the product name unchanged."),
        localized(
            "intent.tagger.parameter.installedApp.description",
            "When \"Tag type\" is set to \"when app\", this specifies the application that needs to be in "
            "the foreground for the workflow to be shown in Quillet's menu.",
            "Description of the Tagger's application parameter. Keep the product name unchanged."),
        true,
        std::nullopt,
        [provider = InstalledAppsProvider(std::move(catalogue))] {
            // The closure owns the provider and asks it for results at every call, so the options
            // are not fixed when the definition is made. The id is the option's value, the name
            // its label.
            QList<IntentOption> options;
            for (const InstalledApp& app : provider.results()) {
                options.append({app.id(), app.name()});
            }
            return options;
        },
        false};
    const IntentParameter placementParameter{
        placementName,
        QStringLiteral("MenuLevel"),
        IntentEnumeration<MenuLevel>::typeDisplayText(),
        localized(
            "intent.tagger.parameter.placement.title", "Placement in menu",
            "Title of the Tagger parameter that chooses where in the menu a workflow is shown. Keep the "
            "product name unchanged."),
        localized("intent.tagger.parameter.placement.description",
                  "Should this workflow be shown in Quillet's menu at the root level, or in a submenu?",
                  "Description of the Tagger's placement parameter. Keep the product name unchanged."),
        false,
        IntentEnumeration<MenuLevel>::rawValue(MenuLevel::top),
        &enumerationOptions<MenuLevel>,
        true};
    // Free text: it has no type display text and no source of options, unlike the other three
    // parameters.
    const IntentParameter submenuParameter{
        submenuName,
        QStringLiteral("text"),
        QString(),
        localized("intent.tagger.parameter.submenu.title", "Submenu title",
                  "Title of the Tagger parameter that names the submenu a workflow is shown in. Keep the "
                  "product name unchanged."),
        localized(
            "intent.tagger.parameter.submenu.description",
            "When \"Placement in menu\" is set to \"in a submenu\", this parameter sets the title of the "
            "submenu.",
            "Description of the Tagger's submenu parameter. Keep the product name unchanged."),
        true,
        std::nullopt,
        {},
        false};
    return {tagTypeParameter, installedAppParameter, placementParameter, submenuParameter};
}
