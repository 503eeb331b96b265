#include <gtest/gtest.h>

#include "Platform/UserDefaults/UserDefaults.h"
#include "UI/MenuBar/MenuBarSettings.h"

using namespace Qt::StringLiterals;

TEST(MenuBarSettings, EachSettingIsOnUntilTurnedOff) {
    EXPECT_EQ(MenuBarSettings::showEmptyAppSectionInMenuKey, u"showEmptyAppSectionInMenu"_s);
    EXPECT_EQ(MenuBarSettings::showEmptyGeneralSectionInMenuKey, u"showEmptyGeneralSectionInMenu"_s);
    EXPECT_EQ(MenuBarSettings::showHintsKey, u"showHints"_s);

    const struct {
        const char* name;
        QVariantMap stored;
        MenuBarSettings expected;
    } cases[] = {
        {"nothing stored", {}, {true, true, true}},
        {"app section off", {{u"showEmptyAppSectionInMenu"_s, false}}, {false, true, true}},
        {"general section off", {{u"showEmptyGeneralSectionInMenu"_s, false}}, {true, false, true}},
        {"hints off as a number", {{u"showHints"_s, 0}}, {true, true, false}},
        {"all stored on",
         {{u"showEmptyAppSectionInMenu"_s, true},
          {u"showEmptyGeneralSectionInMenu"_s, true},
          {u"showHints"_s, true}},
         {true, true, true}},
    };
    for (const auto& testCase : cases) {
        const auto defaults = Platform::UserDefaults::inMemory();
        for (auto entry = testCase.stored.cbegin(); entry != testCase.stored.cend(); ++entry) {
            ASSERT_TRUE(defaults->set(entry.value(), entry.key()));
        }
        EXPECT_EQ(MenuBarSettings::read(*defaults), testCase.expected) << testCase.name;
    }
}
