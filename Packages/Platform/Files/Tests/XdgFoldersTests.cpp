/*
 * Sets the variable for each row and compares the folder that configHome returns. The absolute row
 * ends in a slash to show that the result is normalised, while the relative row must fall back to
 * the home folder.
 */
#include <gtest/gtest.h>

#include "Platform/Files/XdgFolders.h"
#include "TestSupport/TemporaryHome.h"

TEST(XdgFolders, ConfigHomeFollowsAnAbsoluteVariableAndElseTheHomeFolder) {
    const QString home = TestSupport::currentHome().home();
    const struct {
        QByteArray variable;
        QString expected;
    } cases[] = {
        {"/srv/config/", QStringLiteral("/srv/config")},
        {"relative/config", home + QStringLiteral("/.config")},
        {"", home + QStringLiteral("/.config")},
    };
    for (const auto& entry : cases) {
        qputenv("XDG_CONFIG_HOME", entry.variable);
        EXPECT_EQ(Platform::Files::configHome(), entry.expected) << entry.variable.constData();
    }
}
