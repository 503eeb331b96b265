/*
 * Validates key combinations and converts them to and from their stored form. Reading a stored
 * value goes through type, range and validity checks in that order, so a damaged entry yields no
 * binding instead of a wrong one.
 */
#include "HotKeyBinding.h"

#include <limits>

#include <QKeySequence>

namespace Platform {

namespace {

const QString keyName = QStringLiteral("key");
const QString modifiersName = QStringLiteral("modifiers");

// Whole numbers only: a text or a real in the file is not a binding.
std::optional<qint64> wholeNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // A larger unsigned value does not fit the signed result and would change its value in the
        // conversion.
        if (value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

} // namespace

bool HotKeyBinding::isModifierOrLockKey(Qt::Key key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

bool HotKeyBinding::isValid() const {
    // A default-constructed binding holds Key_unknown and is therefore invalid. Any extra modifier
    // bit, such as the keypad's, also disqualifies it.
    return key != Qt::Key_unknown && key != 0 && !isModifierOrLockKey(key) &&
           !(modifiers & ~allowedModifiers);
}

QString HotKeyBinding::displayText() const {
    return QKeySequence(QKeyCombination(modifiers, key)).toString(QKeySequence::NativeText);
}

QVariantMap HotKeyBinding::defaultsValue() const {
    // Ctrl+Space is stored as key 32 and modifiers 67108864 (0x04000000).
    return {{keyName, static_cast<qint64>(key)}, {modifiersName, static_cast<qint64>(modifiers.toInt())}};
}

std::optional<HotKeyBinding> HotKeyBinding::fromDefaultsValue(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariantMap map = value.toMap();
    // A missing entry comes back as an invalid variant, which wholeNumber turns into no value.
    const auto key = wholeNumber(map.value(keyName));
    const auto modifiers = wholeNumber(map.value(modifiersName));
    // The ranges are checked before the narrowing casts: 4294967328 (2^32 + 32) shares its low 32
    // bits with Space and could otherwise pass for it.
    if (!key || !modifiers || *key <= 0 || *key > std::numeric_limits<int>::max() || *modifiers < 0 ||
        *modifiers > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    HotKeyBinding binding{static_cast<Qt::Key>(*key),
                          Qt::KeyboardModifiers::fromInt(static_cast<int>(*modifiers))};
    if (!binding.isValid()) {
        return std::nullopt;
    }
    return binding;
}

} // namespace Platform
