#include <gtest/gtest.h>

#include "UI/MenuBar/SubmenuRanges.h"
#include "UI/MenuBar/Testing/MenuModelLines.h"

using namespace Qt::StringLiterals;
using MenuBarTesting::menuLines;

namespace {

// Submenus "A", "B", … each holding the command of its own name in lower case.
std::vector<Platform::MenuSubmenu> submenus(int count) {
    std::vector<Platform::MenuSubmenu> result;
    for (int index = 0; index < count; ++index) {
        const QChar name(u'A' + index);
        result.push_back({QString(name), {{Platform::MenuCommand{QString(name.toLower()), {}}}}});
    }
    return result;
}

} // namespace

TEST(SubmenuRanges, MoreSubmenusThanAMenuHoldsAreGatheredInRangesOfRangesKeepingEveryOne) {
    const struct {
        const char* name;
        int count;
        QStringList lines;
    } cases[] = {
        {"as many as a menu holds stay as they are",
         3,
         {u"A ▸"_s, u"  a"_s, u"B ▸"_s, u"  b"_s, u"C ▸"_s, u"  c"_s}},
        {"one more makes ranges, the last one shorter",
         4,
         {u"A – C ▸"_s, u"  A ▸"_s, u"    a"_s, u"  B ▸"_s, u"    b"_s, u"  C ▸"_s, u"    c"_s, u"D – D ▸"_s,
          u"  D ▸"_s, u"    d"_s}},
        {"more ranges than a menu holds are gathered again, titled by the submenus at their ends",
         10,
         {u"A – I ▸"_s, u"  A – C ▸"_s, u"    A ▸"_s,   u"      a"_s,   u"    B ▸"_s, u"      b"_s,
          u"    C ▸"_s, u"      c"_s,   u"  D – F ▸"_s, u"    D ▸"_s,   u"      d"_s, u"    E ▸"_s,
          u"      e"_s, u"    F ▸"_s,   u"      f"_s,   u"  G – I ▸"_s, u"    G ▸"_s, u"      g"_s,
          u"    H ▸"_s, u"      h"_s,   u"    I ▸"_s,   u"      i"_s,   u"J – J ▸"_s, u"  J – J ▸"_s,
          u"    J ▸"_s, u"      j"_s}},
        {"none", 0, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(menuLines(inSubmenuRanges(submenus(testCase.count), 3)), testCase.lines);
    }
}

TEST(SubmenuRanges, TenThousandSubmenusMakeAHundredRangesOfAHundred) {
    std::vector<Platform::MenuSubmenu> many;
    for (int index = 0; index < 10000; ++index) {
        many.push_back({u"Submenu %1"_s.arg(index, 5, 10, QLatin1Char('0')), {}});
    }
    const std::vector<Platform::MenuItem> ranges = inSubmenuRanges(std::move(many), 100);
    ASSERT_EQ(ranges.size(), 100u);
    const auto& last = std::get<Platform::MenuSubmenu>(ranges.back().content);
    EXPECT_EQ(last.title, u"Submenu 09900 – Submenu 09999"_s);
    ASSERT_EQ(last.items.size(), 100u);
    EXPECT_EQ(std::get<Platform::MenuSubmenu>(last.items.back().content).title, u"Submenu 09999"_s);
}
