#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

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
    EXPECT_EQ(log.messages("ViewEngine"), QStringList{QStringLiteral("Creating the QML engine")});
    ViewEngine::reset();
    EXPECT_FALSE(ViewEngine::exists());
}

TEST(ViewEngineTest, ViewsLookTextsUpByKeyWithTheirDefault) {
    QQmlComponent component(&ViewEngine::shared());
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
    object.reset();
    ViewEngine::reset();
}
