/*
 * Checks that settings built on the same defaults object stay in step, whether a write comes from
 * another setting, from QML or from the defaults themselves. PersistedSetting is tested as a
 * QObject with a value and a change signal, SharedSetting as a typed wrapper whose object()
 * exposes that signal. Each test, and each case of the table, works on fresh in-memory defaults,
 * so no stored value carries over.
 */
#include <memory>
#include <optional>
#include <vector>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include "Platform/UserDefaults/UserDefaults.h"
#include "Reducer/PersistedSetting.h"
#include "Reducer/SharedSetting.h"

using Reducer::PersistedSetting;
using Reducer::SharedSetting;

namespace {

const QString key = QStringLiteral("showsBadge");

} // namespace

TEST(PersistedSetting, ShowsAChangeMadeElsewhereAtOnce) {
    const auto defaults = Platform::UserDefaults::inMemory();
    PersistedSetting shown(key, false, defaults);
    // The two settings know nothing of each other; the key and the defaults object are all they
    // share.
    PersistedSetting other(key, false, defaults);
    QSignalSpy changes(&shown, &PersistedSetting::valueChanged);
    EXPECT_EQ(shown.value(), QVariant(false));

    other.setValue(true);
    EXPECT_EQ(shown.value(), QVariant(true));
    EXPECT_EQ(changes.count(), 1);

    // An equal value, or another key, is no change.
    defaults->set(true, key);
    defaults->set(true, QStringLiteral("somethingElse"));
    EXPECT_EQ(changes.count(), 1);

    // Removing the stored value brings the default back.
    defaults->removeObjectForKey(key);
    EXPECT_EQ(shown.value(), QVariant(false));
    EXPECT_EQ(changes.count(), 2);
}

TEST(PersistedSetting, QmlBindsToItAndWritesIt) {
    const auto defaults = Platform::UserDefaults::inMemory();
    PersistedSetting setting(key, false, defaults);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        QtObject {
            required property QtObject setting
            property bool shown: setting.value
            function toggle() { setting.value = !setting.value }
        })",
                      QUrl());
    // The QML property is required, so it has to be supplied at creation. The view is declared
    // after the setting and the engine, and is therefore destroyed before them.
    std::unique_ptr<QObject> view(
        component.createWithInitialProperties({{QStringLiteral("setting"), QVariant::fromValue(&setting)}}));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    EXPECT_FALSE(view->property("shown").toBool());

    // Written behind the setting's back: the binding can only follow if the setting passes the
    // change on as a signal.
    defaults->set(true, key);
    EXPECT_TRUE(view->property("shown").toBool());

    ASSERT_TRUE(QMetaObject::invokeMethod(view.get(), "toggle"));
    // The fallback is true, so false can only come from a value that toggle really stored.
    EXPECT_FALSE(defaults->boolForKey(key, true));
    EXPECT_FALSE(view->property("shown").toBool());
}

TEST(SharedSetting, ReadsStoredValuesByTheUserDefaultsRules) {
    struct Case {
        // Empty means that nothing is stored and the default applies.
        std::optional<QVariant> stored;
        bool defaultValue;
        bool expected;
    };
    // In the rows with a stored value the default is the opposite of the expected result, so
    // ignoring or failing to convert the value would show. For example, "no" must give false
    // although the default is true.
    const std::vector<Case> cases = {
        {std::nullopt, false, false},
        {std::nullopt, true, true},
        {QVariant(true), false, true},
        {QVariant(QStringLiteral("YES")), false, true},
        {QVariant(QStringLiteral("no")), true, false},
        {QVariant(0), true, false},
        {QVariant(QStringLiteral("1")), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored->toString().toStdString() : "absent");
        const auto defaults = Platform::UserDefaults::inMemory();
        if (c.stored) {
            defaults->set(*c.stored, key);
        }
        const SharedSetting<bool> setting(key, c.defaultValue, defaults);
        EXPECT_EQ(setting.get(), c.expected);
    }
}

TEST(SharedSetting, WritesThroughTheSharedObject) {
    const auto defaults = Platform::UserDefaults::inMemory();
    SharedSetting<qint64> limit(QStringLiteral("limit"), 7, defaults);
    SharedSetting<QString> name(QStringLiteral("name"), QStringLiteral("none"), defaults);
    // Watches limit alone, so the later write to "name" must not be counted.
    QSignalSpy changes(limit.object(), &PersistedSetting::valueChanged);
    EXPECT_EQ(limit.get(), 7);
    EXPECT_EQ(name.get(), QStringLiteral("none"));

    limit.set(42);
    // One setting is written through its wrapper and the other directly in the defaults, which
    // covers both directions.
    defaults->set(QStringLiteral("Ada"), QStringLiteral("name"));
    EXPECT_EQ(limit.get(), 42);
    EXPECT_EQ(defaults->integerForKey(QStringLiteral("limit")), 42);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(name.get(), QStringLiteral("Ada"));
}
