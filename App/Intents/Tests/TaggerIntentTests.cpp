/*
 * Checks the tagger intent both as a plain object and through an intent registry. One test walks
 * the four combinations of tag type and placement to see which summary is chosen, and another
 * compares the parameter descriptions with a table of texts, defaults and options. The perform
 * test takes a listing of the temporary home before and after, and uses a test clock to see that
 * no work is left for later. A sample catalogue with fixed applications supplies the options.
 */
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "Intents/InstalledAppCatalogue.h"
#include "Intents/Kelto_Release_Tagger.h"
#include "Platform/AppIntents/IntentRegistry.h"
#include "TestSupport/TemporaryHome.h"

using Platform::AppIntents::IntentParameter;

namespace {

// Every file and folder of the test's home with its size and modification time.
QStringList homeContents() {
    QStringList entries;
    // Hidden entries and subdirectories are included, so that a new file inside a dot folder would
    // change the listing too.
    QDirIterator files(TestSupport::currentHome().path(),
                       QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo info(files.next());
        entries.append(QStringLiteral("%1 %2 %3")
                           .arg(info.filePath())
                           .arg(info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch()));
    }
    // The iterator promises no order; sorting lets two listings of the same contents compare
    // equal.
    entries.sort();
    return entries;
}

// Text Editor is listed first on purpose: the options expected below have Calculator first and
// lower-cased identifiers, so the order and the spelling must come from the code under test. The
// second function reports no running application.
std::shared_ptr<const InstalledAppCatalogue> sampleCatalogue() {
    return std::make_shared<InstalledAppCatalogue>(
        [] {
            return QList<InstalledApp>{
                InstalledApp(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor")),
                InstalledApp(QStringLiteral("org.gnome.Calculator"), QStringLiteral("Calculator"))};
        },
        [] { return QList<InstalledApp>(); });
}

} // namespace

TEST(TaggerIntent, TheSummaryIsChosenByTheTagTypeThenThePlacement) {
    // In a key, `defaultCase` covers the value without a branch of its own: `app` for the tag type
    // and `top` for the placement. The placeholders follow the same split: `installedApp` appears
    // for `app` only, and `submenu` for the submenu placement only.
    const struct {
        TagType tagType;
        MenuLevel placement;
        QString keyEnding;
        QStringList placeholders;
    } rows[] = {
        {TagType::general,
         MenuLevel::submenu,
         QStringLiteral(".tagType.general.placement.submenu"),
         {QStringLiteral("placement"), QStringLiteral("submenu"), QStringLiteral("tagType")}},
        {TagType::general,
         MenuLevel::top,
         QStringLiteral(".tagType.general.placement.defaultCase"),
         {QStringLiteral("placement"), QStringLiteral("tagType")}},
        {TagType::app,
         MenuLevel::submenu,
         QStringLiteral(".tagType.defaultCase.placement.submenu"),
         {QStringLiteral("installedApp"), QStringLiteral("placement"), QStringLiteral("submenu"),
          QStringLiteral("tagType")}},
        {TagType::app,
         MenuLevel::top,
         QStringLiteral(".tagType.defaultCase.placement.defaultCase"),
         {QStringLiteral("installedApp"), QStringLiteral("placement"), QStringLiteral("tagType")}},
    };
    for (const auto& row : rows) {
        // A fresh tagger for each row leaves `installedApp` and `submenu` unset, so a summary has
        // to name its placeholders even when those parameters have no value.
        Kelto_Release_Tagger tagger;
        tagger.tagType = row.tagType;
        tagger.placement = row.placement;
        const auto summary = tagger.parameterSummary();
        // The start and the end of the key are checked separately, which leaves whatever stands
        // between them open.
        EXPECT_TRUE(summary.key.startsWith(QStringLiteral("intent.tagger.parameterSummary.")));
        EXPECT_TRUE(summary.key.endsWith(row.keyEnding)) << summary.key.toStdString();
        EXPECT_EQ(summary.placeholders, row.placeholders) << summary.key.toStdString();
        for (const QString& placeholder : row.placeholders) {
            // The pattern wraps the name as the text spells it: `submenu` is looked for as
            // "${submenu}".
            EXPECT_TRUE(summary.text.contains(QStringLiteral("${%1}").arg(placeholder)))
                << summary.text.toStdString();
        }
    }
}

TEST(TaggerIntent, PerformReturnsAtOnceAndWritesNothing) {
    // The test clock is set up before the intent runs, so that work scheduled by it is counted.
    Concurrency::TestClockScope clock;
    const QStringList before = homeContents();
    Kelto_Release_Tagger tagger;
    tagger.tagType = TagType::general;
    tagger.placement = MenuLevel::submenu;
    tagger.submenu = QStringLiteral("Tools");
    tagger.installedApp = InstalledApp(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"));
    // The clock is not advanced, so the task has to be finished by the time `perform` returns.
    EXPECT_TRUE(tagger.perform().isFinished());
    EXPECT_EQ(clock->scheduledCount(), 0) << "nothing left to run later";
    EXPECT_EQ(homeContents(), before);

    Platform::AppIntents::IntentRegistry registry;
    registry.add(Kelto_Release_Tagger::definition(sampleCatalogue()));
    // The values are matched by position in the order of the parameters: tag type, application,
    // placement, submenu. The empty string fills the place of the application, which is optional.
    const auto task =
        registry.perform(QStringLiteral("Tagger"), {QStringLiteral("general"), QString(),
                                                    QStringLiteral("submenu"), QStringLiteral("Tools")});
    // Both assertions guard the next line, which reads the task's value and then the value inside
    // the successful outcome.
    ASSERT_TRUE(task.isFinished());
    ASSERT_TRUE(task.value().isSuccess());
    EXPECT_EQ(task.value().value(), std::nullopt) << "no result value";
    EXPECT_EQ(homeContents(), before);
}

TEST(TaggerIntent, HasFourParametersWithTheirTextsDefaultsAndChoices) {
    // A tagger nobody has configured carries the same defaults that the parameter table below
    // announces as "app" and "top".
    const Kelto_Release_Tagger created;
    EXPECT_EQ(created.tagType, TagType::app);
    EXPECT_EQ(created.placement, MenuLevel::top);
    EXPECT_EQ(created.installedApp, std::nullopt);
    EXPECT_EQ(created.submenu, std::nullopt);
    EXPECT_EQ(Kelto_Release_Tagger::title(), QStringLiteral("Quillet Tagger"));

    const QList<IntentParameter> parameters = Kelto_Release_Tagger::parameters(sampleCatalogue());
    // The loop below uses one index for `parameters` and `rows`, so a different count must stop
    // the test here.
    ASSERT_EQ(parameters.size(), 4);
    const struct {
        QString name;
        QString title;
        QString description;
        std::optional<QString> defaultValue;
        bool isOptional;
        // Each option is written as "value=title" in the expected order. An empty list means that
        // the parameter offers no options function at all.
        QStringList options;
    } rows[] = {
        {QStringLiteral("tagType"),
         QStringLiteral("Tag type"),
         QStringLiteral(
             "Is this a general tag or is it an app tag, i.e. should the workflow be shown at all times "
             "or just when a specific application is active?"),
         QStringLiteral("app"),
         false,
         {QStringLiteral("app=when app"), QStringLiteral("general=at all times")}},
        {QStringLiteral("installedApp"),
         QStringLiteral("Application"),
         QStringLiteral(
             "When \"Tag type\" is set to \"when app\", this specifies the application that needs to be "
             "in the foreground for the workflow to be shown in Quillet's menu."),
         std::nullopt,
         true,
         {QStringLiteral("org.gnome.calculator=Calculator"),
          QStringLiteral("org.gnome.texteditor=Text Editor")}},
        {QStringLiteral("placement"),
         QStringLiteral("Placement in menu"),
         QStringLiteral(
             "Should this workflow be shown in Quillet's menu at the root level, or in a submenu?"),
         QStringLiteral("top"),
         false,
         {QStringLiteral("top=in top-level menu"), QStringLiteral("submenu=in a submenu")}},
        {QStringLiteral("submenu"),
         QStringLiteral("Submenu title"),
         QStringLiteral(
             "When \"Placement in menu\" is set to \"in a submenu\", this parameter sets the title of the "
             "submenu."),
         std::nullopt,
         true,
         {}},
    };
    for (qsizetype index = 0; index < parameters.size(); ++index) {
        const IntentParameter& parameter = parameters[index];
        const auto& row = rows[index];
        EXPECT_EQ(parameter.name, row.name);
        EXPECT_EQ(parameter.title, row.title);
        EXPECT_EQ(parameter.description, row.description);
        EXPECT_EQ(parameter.defaultValue, row.defaultValue) << row.name.toStdString();
        EXPECT_EQ(parameter.isOptional, row.isOptional) << row.name.toStdString();
        QStringList options;
        // An empty `std::function` throws when called, and a free-text parameter has none to call.
        if (parameter.options) {
            for (const auto& option : parameter.options()) {
                options.append(option.value + QLatin1Char('=') + option.title);
            }
        }
        EXPECT_EQ(options, row.options) << row.name.toStdString();
        // Tells a parameter without an options function from one whose function returns an empty
        // list; the comparison above would accept both for `submenu`.
        EXPECT_EQ(bool(parameter.options), !row.options.isEmpty()) << "the submenu is free text";
    }
    EXPECT_EQ(parameters[1].typeTitle, QStringLiteral("Installed App"));
    EXPECT_EQ(InstalledApp::typeDisplayTextKey(),
              QStringLiteral("intent.installedApp.typeDisplayRepresentation"));
}
