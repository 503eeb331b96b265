/*
 * Checks the life of the shared QML engine and what views get from it: creation on first request,
 * texts and build flavour from the DesktopUI module, and asynchronous creation. The engine is
 * shared by the process, so each test ends with ViewEngine::reset(), and the first one relies on
 * finding none.
 */
#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "Concurrency/Testing/TestClockScope.h"
#include "DesktopUI/Qml/ViewEngine.h"
#include "Platform/UnifiedLog/LogCapture.h"

Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)

// The start-up benchmark reads the log line to tell that a tray-only start loaded no QML.
TEST(ViewEngineTest, IsCreatedOnFirstRequestOnlyAndSaysSo) {
    const Platform::UnifiedLog::LogCapture log;
    EXPECT_FALSE(ViewEngine::exists());
    EXPECT_TRUE(log.messages("ViewEngine").isEmpty());
    QQmlEngine& engine = ViewEngine::shared();
    EXPECT_TRUE(ViewEngine::exists());
    EXPECT_EQ(&ViewEngine::shared(), &engine);
    // One message after two calls of shared(): only the call that creates the engine logs.
    EXPECT_EQ(log.messages("ViewEngine"), QStringList{QStringLiteral("Creating the QML engine")});
    ViewEngine::reset();
    EXPECT_FALSE(ViewEngine::exists());
}

TEST(ViewEngineTest, ViewsLookTextsUpByKeyWithTheirDefault) {
    QQmlComponent component(&ViewEngine::shared());
    // The key is in no table, so the default text comes back with its %1 intact, and arg() fills
    // it in afterwards.
    component.setData("import QtQml\nimport DesktopUI\nQtObject {\n"
                      "  property string missing: Texts.text(\"test.notInAnyTable\", \"Finish %1 "
                      "setup…\").arg(\"Quillet\")\n"
                      "  property bool debug: BuildFlavor.isDebug }\n",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(object->property("missing").toString(), QStringLiteral("Finish Quillet setup…"));
#ifdef NDEBUG
    EXPECT_FALSE(object->property("debug").toBool());
#else
    EXPECT_TRUE(object->property("debug").toBool());
#endif
    // Destroyed before the engine it was created with.
    object.reset();
    ViewEngine::reset();
}

// A window made asynchronously is made on the main thread's later turns, a slice at a time, never within the
// call that asks for it.
TEST(ViewEngineTest, AsynchronousCreationRunsOnTheMainThreadsLaterTurns) {
    // Set up before the engine is first requested; the main thread's pending turns then run only
    // when the test asks for them.
    Concurrency::TestClockScope clock;
    QQmlComponent component(&ViewEngine::shared());
    component.setData("import QtQuick\nItem { Repeater { model: 200; Item {} } }\n", QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    component.create(incubator);
    // Still loading straight after the call, so creation has not been completed inside it.
    EXPECT_TRUE(incubator.isLoading());

    clock.clock().runUntilIdle();
    ASSERT_TRUE(incubator.isReady());
    const std::unique_ptr<QObject> object(incubator.object());
    auto* item = qobject_cast<QQuickItem*>(object.get());
    ASSERT_NE(item, nullptr);
    // A Repeater is an Item itself and adds its delegates to its parent, beside itself: 200 + 1.
    EXPECT_EQ(item->childItems().size(), 201) << "the repeater and its items";
    // Clearing a ready incubator does not delete the object, which the unique_ptr owns.
    incubator.clear();
    ViewEngine::reset();
}
