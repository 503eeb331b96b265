/*
 * Checks the stored form and the shown text of a key combination. Two tests are tables whose rows
 * hold an input and the expected result; reading must give no binding at all for a malformed
 * value, rather than a repaired one.
 */
#include <QVariantList>

#include <gtest/gtest.h>

#include "Platform/HotKeys/HotKeyBinding.h"

using Platform::HotKeyBinding;

namespace {

// Takes variants rather than numbers, so rows can also store a key or modifiers of the wrong type.
QVariantMap stored(const QVariant& key, const QVariant& modifiers) {
    return {{QStringLiteral("key"), key}, {QStringLiteral("modifiers"), modifiers}};
}

// Held as qint64 because the stored form uses 64-bit integers.
const qint64 ctrlAlt = (Qt::ControlModifier | Qt::AltModifier).toInt();

} // namespace

TEST(HotKeyBinding, IsStoredAsKeyCodeAndModifierBits) {
    const HotKeyBinding binding{Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier};
    EXPECT_EQ(binding.defaultsValue(), stored(qint64(Qt::Key_Space), ctrlAlt));
    // The round trip must give back an equal binding.
    EXPECT_EQ(HotKeyBinding::fromDefaultsValue(binding.defaultsValue()), binding);
}

TEST(HotKeyBinding, ReadsOnlyWellFormedStoredValues) {
    // The text "32" and the real 32.0 would both be Key_Space if converted, so those rows prove
    // that the type is checked and not just the number. Likewise 1 << 40 does not fit the int
    // behind Qt::Key and must not be cut down to it.
    const struct {
        const char* what;
        QVariant value;
        std::optional<HotKeyBinding> expected;
    } cases[] = {
        {"key and modifiers", stored(qint64(Qt::Key_F5), qint64(Qt::ShiftModifier)),
         HotKeyBinding{Qt::Key_F5, Qt::ShiftModifier}},
        {"no modifiers", stored(qint64(Qt::Key_F5), qint64(0)), HotKeyBinding{Qt::Key_F5, {}}},
        {"int rather than long", stored(int(Qt::Key_A), int(Qt::MetaModifier)),
         HotKeyBinding{Qt::Key_A, Qt::MetaModifier}},
        {"not a dictionary", QVariant(QStringLiteral("Ctrl+Alt+Space")), std::nullopt},
        {"a list", QVariant(QVariantList{qint64(Qt::Key_Space), ctrlAlt}), std::nullopt},
        {"missing key", QVariantMap{{QStringLiteral("modifiers"), ctrlAlt}}, std::nullopt},
        {"missing modifiers", QVariantMap{{QStringLiteral("key"), qint64(Qt::Key_Space)}}, std::nullopt},
        {"key as text", stored(QStringLiteral("32"), ctrlAlt), std::nullopt},
        {"key as real", stored(32.0, ctrlAlt), std::nullopt},
        {"zero key", stored(qint64(0), ctrlAlt), std::nullopt},
        {"negative key", stored(qint64(-32), ctrlAlt), std::nullopt},
        {"key beyond int", stored(qint64(1) << 40, ctrlAlt), std::nullopt},
        {"a modifier as the key", stored(qint64(Qt::Key_Control), ctrlAlt), std::nullopt},
        {"a lock key as the key", stored(qint64(Qt::Key_CapsLock), qint64(0)), std::nullopt},
        {"keypad modifier", stored(qint64(Qt::Key_5), qint64(Qt::KeypadModifier)), std::nullopt},
        {"negative modifiers", stored(qint64(Qt::Key_Space), qint64(-1)), std::nullopt},
    };
    for (const auto& entry : cases) {
        // The row's description is printed on failure, since the loop shares one line for all
        // cases.
        EXPECT_EQ(HotKeyBinding::fromDefaultsValue(entry.value), entry.expected) << entry.what;
    }
}

TEST(HotKeyBinding, ShowsTheCombinationAsLinuxDesktopsWriteIt) {
    // The rows cover a named key, a function key, a letter, punctuation and a key without
    // modifiers; Meta comes before Shift in the text, whatever order the flags are combined in.
    const struct {
        HotKeyBinding binding;
        const char* expected;
    } cases[] = {
        {{Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier}, "Ctrl+Alt+Space"},
        {{Qt::Key_F5, Qt::ShiftModifier}, "Shift+F5"},
        {{Qt::Key_M, Qt::MetaModifier | Qt::ShiftModifier}, "Meta+Shift+M"},
        {{Qt::Key_Comma, Qt::ControlModifier}, "Ctrl+,"},
        {{Qt::Key_F12, {}}, "F12"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(entry.binding.displayText(), QString::fromUtf8(entry.expected)) << entry.expected;
    }
}
