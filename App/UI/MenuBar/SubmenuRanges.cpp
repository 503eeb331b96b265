/*
 * Folds a long list of submenus into a tree in which no menu holds more than the given number.
 * Each pass wraps consecutive submenus in a new one and repeats on the result until the top level
 * is short enough, keeping their order.
 */
#include "SubmenuRanges.h"

#include <algorithm>
#include <iterator>

#include "Plinth/Localization/Localized.h"

namespace {

// A submenu with the names of the first and last submenu it holds, whatever depth they are at.
struct Range {
    Platform::MenuSubmenu menu;
    QString first;
    QString last;
};

// Both names are filled in by one call, so a name that itself contains "%2" is left as it is.
QString rangeTitle(const QString& first, const QString& last) {
    return localized("menuBar.workflow.submenuRange", "%1 – %2",
                     "Title of a tray-menu submenu that gathers consecutive submenus when an application has "
                     "very many; the interpolated values are the names of the first and the last of them.")
        .arg(first, last);
}

} // namespace

std::vector<Platform::MenuItem> inSubmenuRanges(std::vector<Platform::MenuSubmenu> submenus,
                                                size_t mostPerMenu) {
    std::vector<Range> ranges;
    ranges.reserve(submenus.size());
    for (Platform::MenuSubmenu& submenu : submenus) {
        // The name is copied before the submenu is moved from.
        QString name = submenu.title;
        ranges.push_back({std::move(submenu), name, name});
    }
    // With 24 submenus and at most 3 per menu, the first pass leaves 8 ranges and the second 3,
    // holding 3, 3 and 2. A limit of 1 would never shrink the list.
    while (ranges.size() > mostPerMenu) {
        std::vector<Range> gathered;
        gathered.reserve(ranges.size() / mostPerMenu + 1);
        for (size_t first = 0; first < ranges.size(); first += mostPerMenu) {
            const size_t end = std::min(first + mostPerMenu, ranges.size());
            Range range{{rangeTitle(ranges[first].first, ranges[end - 1].last), {}},
                        ranges[first].first,
                        ranges[end - 1].last};
            range.menu.items.reserve(end - first);
            for (size_t index = first; index < end; ++index) {
                range.menu.items.push_back({std::move(ranges[index].menu)});
            }
            gathered.push_back(std::move(range));
        }
        ranges = std::move(gathered);
    }
    std::vector<Platform::MenuItem> items;
    items.reserve(ranges.size());
    std::transform(std::make_move_iterator(ranges.begin()), std::make_move_iterator(ranges.end()),
                   std::back_inserter(items),
                   [](Range&& range) { return Platform::MenuItem{std::move(range.menu)}; });
    return items;
}
