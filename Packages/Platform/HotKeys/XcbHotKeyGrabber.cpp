/*
 * Turns key bindings into passive grabs on the X root window and turns the resulting key events
 * into pressed and released signals. A binding becomes keycodes plus a modifier mask, and m_grabs
 * keeps both for matching and for ungrabbing. The socket notifier, or a queued call after a
 * blocking request, runs readEvents, which drains the connection, drops auto-repeat and passes
 * each remaining key to handle. The modifier masks must be read before anything is grabbed, and
 * old grabs must be released before the masks change.
 */
#include "XcbHotKeyGrabber.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QSocketNotifier>

#include "Platform/HotKeys/QtKeyToKeysym.h"
#include "Platform/HotKeys/XcbKeyboardConnection.h"
#include "Plinth/Diagnosing/Log.h"

QUILLET_LOG_COMPONENT("XcbHotKeyGrabber")

namespace Platform {

namespace {

// The modifiers a hot key can hold; button states and Caps Lock are not among them.
constexpr std::uint16_t comparedModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                            XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

template <typename T>
struct FreeDeleter {
    // xcb allocates replies, errors and events with malloc and leaves freeing them to the caller,
    // so delete would be wrong here.
    void operator()(T* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// Several keys can carry the same keysym, so the result is a list. xcb returns an array ended by
// XCB_NO_SYMBOL, or null when no key matches, which gives an empty list. Duplicates are dropped so
// that no key is grabbed twice.
std::vector<std::uint8_t> keycodesFor(xcb_key_symbols_t* keySymbols, std::uint32_t keysym) {
    std::vector<std::uint8_t> keycodes;
    Reply<xcb_keycode_t> found(xcb_key_symbols_get_keycode(keySymbols, keysym));
    for (const xcb_keycode_t* code = found.get(); code && *code != XCB_NO_SYMBOL; ++code) {
        if (std::ranges::find(keycodes, *code) == keycodes.end()) {
            keycodes.push_back(*code);
        }
    }
    return keycodes;
}

} // namespace

std::unique_ptr<XcbHotKeyGrabber> XcbHotKeyGrabber::open(const QByteArray& displayName) {
    auto display = XcbKeyboardConnection::open(displayName);
    if (!display) {
        return nullptr;
    }
    return std::unique_ptr<XcbHotKeyGrabber>(new XcbHotKeyGrabber(std::move(display)));
}

XcbHotKeyGrabber::XcbHotKeyGrabber(std::unique_ptr<XcbKeyboardConnection> display)
    : m_display(std::move(display))
    , m_notifier(std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_display->connection),
                                                   QSocketNotifier::Read)) {
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &XcbHotKeyGrabber::readEvents);
    // The masks have to be known before the first grab, because modifierMask and lockVariants
    // build on them.
    readModifierMasks();
}

XcbHotKeyGrabber::~XcbHotKeyGrabber() {
    // The notifier goes first because it watches the connection's socket. The ungrab requests are
    // only buffered until the flush, and m_display is still open here since members are destroyed
    // after this body.
    m_notifier.reset();
    for (const Grab& grab : m_grabs) {
        ungrabKeys(grab);
    }
    xcb_flush(m_display->connection);
}

bool XcbHotKeyGrabber::grab(const HotKeyBinding& binding) {
    // Grabbing a binding that is already held succeeds without a second entry, so one ungrab is
    // enough to release it.
    if (std::ranges::any_of(m_grabs, [&](const Grab& grab) { return grab.binding == binding; })) {
        return true;
    }
    std::optional<Grab> grab = grabKeys(binding);
    if (!grab) {
        return false;
    }
    m_grabs.push_back(std::move(*grab));
    return true;
}

void XcbHotKeyGrabber::ungrab(const HotKeyBinding& binding) {
    const auto grab =
        std::ranges::find_if(m_grabs, [&](const Grab& entry) { return entry.binding == binding; });
    if (grab == m_grabs.end()) {
        return;
    }
    ungrabKeys(*grab);
    xcb_flush(m_display->connection);
    m_grabs.erase(grab);
    // If the key is still down, its later release finds no entry in m_held and emits nothing.
    std::erase_if(m_held, [&](const auto& held) { return held.second == binding; });
}

std::optional<XcbHotKeyGrabber::Grab> XcbHotKeyGrabber::grabKeys(const HotKeyBinding& binding) {
    const auto keysym = keysymForQtKey(binding.key);
    Grab grab{binding, keysym ? keycodesFor(m_display->keySymbols, *keysym) : std::vector<std::uint8_t>{},
              modifierMask(binding.modifiers)};
    // Both a Qt key without a keysym and a keysym that no key on this keyboard carries end up here
    // with an empty list.
    if (grab.keycodes.empty()) {
        QLOG_WARNING(QStringLiteral("%1: the keyboard has no such key").arg(binding.displayText()));
        return std::nullopt;
    }
    std::vector<xcb_void_cookie_t> requests;
    // All requests go out before the first answer is awaited, which saves a round trip for each.
    // One keycode with Num Lock mapped and Scroll Lock unmapped makes four requests. The
    // asynchronous modes keep the keyboard from freezing while a grab is active.
    for (const std::uint8_t keycode : grab.keycodes) {
        for (const std::uint16_t locks : lockVariants()) {
            requests.push_back(xcb_grab_key_checked(m_display->connection, 1, m_display->root,
                                                    grab.modifiers | locks, keycode, XCB_GRAB_MODE_ASYNC,
                                                    XCB_GRAB_MODE_ASYNC));
        }
    }
    bool taken = true;
    for (const xcb_void_cookie_t request : requests) {
        if (Reply<xcb_generic_error_t> error{xcb_request_check(m_display->connection, request)}) {
            taken = false;
        }
    }
    // Waiting for the answers may have queued events that the socket no longer announces.
    readEventsLater();
    if (!taken) {
        // Some variants may have been granted before another was refused, so all are released: a
        // binding is held completely or not at all. Ungrabbing a combination this client does not
        // hold has no effect.
        ungrabKeys(grab);
        xcb_flush(m_display->connection);
        QLOG_WARNING(
            QStringLiteral("%1: another application holds this key combination").arg(binding.displayText()));
        return std::nullopt;
    }
    return grab;
}

void XcbHotKeyGrabber::ungrabKeys(const Grab& grab) {
    for (const std::uint8_t keycode : grab.keycodes) {
        for (const std::uint16_t locks : lockVariants()) {
            xcb_ungrab_key(m_display->connection, keycode, m_display->root, grab.modifiers | locks);
        }
    }
}

// Builds every combination of the lock bits, starting from none and adding each lock to what is
// there so far. With Caps Lock 0x02, Num Lock 0x10 and no Scroll Lock the result is 0, 0x02, 0x10
// and 0x12. An unmapped lock has mask 0 and adds nothing, because the set drops the repeats.
std::vector<std::uint16_t> XcbHotKeyGrabber::lockVariants() const {
    const std::uint16_t locks[] = {XCB_MOD_MASK_LOCK, m_masks.numLock, m_masks.scrollLock};
    std::set<std::uint16_t> variants{0};
    for (const std::uint16_t lock : locks) {
        const std::set<std::uint16_t> before = variants;
        for (const std::uint16_t variant : before) {
            variants.insert(static_cast<std::uint16_t>(variant | lock));
        }
    }
    return {variants.begin(), variants.end()};
}

// Shift and Control have fixed bits in X11, while Alt and Super use the bits found in the keyboard
// map. Other Qt modifiers, such as the keypad flag, are ignored.
std::uint16_t XcbHotKeyGrabber::modifierMask(Qt::KeyboardModifiers modifiers) const {
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers & Qt::AltModifier) {
        mask |= m_masks.alt;
    }
    if (modifiers & Qt::MetaModifier) {
        mask |= m_masks.super;
    }
    return mask;
}

// Which of Mod1..Mod5 carry Alt, Super, Num Lock and Scroll Lock depends on the keyboard map.
void XcbHotKeyGrabber::readModifierMasks() {
    ModifierMasks masks;
    const Reply<xcb_get_modifier_mapping_reply_t> mapping{xcb_get_modifier_mapping_reply(
        m_display->connection, xcb_get_modifier_mapping(m_display->connection), nullptr)};
    readEventsLater();
    if (mapping) {
        const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        // Shift, Lock and Control come first; Mod1 is the fourth modifier.
        for (int modifier = 3; modifier < 8; ++modifier) {
            const auto bit = static_cast<std::uint16_t>(1U << modifier);
            for (int i = 0; i < perModifier; ++i) {
                // The keycodes are stored modifier by modifier. With four per modifier, the second
                // key of Mod2 (index 4) is at 4 * 4 + 1 = 17. A keycode of 0 marks an unused slot,
                // and several columns are searched because the keysym need not be on the key's
                // first level.
                const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
                for (int column = 0; keycode != 0 && column < 4; ++column) {
                    switch (xcb_key_symbols_get_keysym(m_display->keySymbols, keycode, column)) {
                    case XK_Alt_L:
                    case XK_Alt_R:
                        // The first modifier that carries Alt wins, and the same goes for Super;
                        // for the two lock keys the last one found is kept.
                        masks.alt = masks.alt ? masks.alt : bit;
                        break;
                    case XK_Super_L:
                    case XK_Super_R:
                        masks.super = masks.super ? masks.super : bit;
                        break;
                    case XK_Num_Lock:
                        masks.numLock = bit;
                        break;
                    case XK_Scroll_Lock:
                        masks.scrollLock = bit;
                        break;
                    default:
                        break;
                    }
                }
            }
        }
    }
    // The usual places when the map does not say.
    if (!masks.alt) {
        masks.alt = XCB_MOD_MASK_1;
    }
    if (!masks.super) {
        masks.super = XCB_MOD_MASK_4;
    }
    // The whole struct is replaced, so a lock key that is gone from the new map falls back to 0.
    m_masks = masks;
}

// A new keyboard layout can move keys and modifiers: grab every combination again under the new map.
void XcbHotKeyGrabber::refreshKeyboardMapping() {
    // This must come before readModifierMasks: ungrabKeys derives the lock variants from m_masks,
    // and with new masks it would miss grabs made under the old ones.
    for (const Grab& grab : m_grabs) {
        ungrabKeys(grab);
    }
    readModifierMasks();
    // The held keycodes belong to the old map, so a key that is down during the change gets no
    // released signal.
    m_held.clear();
    std::vector<Grab> previous = std::move(m_grabs);
    m_grabs.clear();
    for (const Grab& grab : previous) {
        if (std::optional<Grab> regrabbed = grabKeys(grab.binding)) {
            m_grabs.push_back(std::move(*regrabbed));
        }
    }
}

void XcbHotKeyGrabber::readEvents() {
    std::vector<KeyEvent> keys;
    bool mappingChanged = false;
    while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(m_display->connection)}) {
        // The top bit marks events sent by another client with SendEvent; without masking it off,
        // their type would match none of the cases.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            keys.push_back({type == XCB_KEY_PRESS ? KeyEvent::Kind::press : KeyEvent::Kind::release,
                            key->detail, key->time, key->state});
        } else if (type == XCB_MAPPING_NOTIFY) {
            auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event.get());
            // A change of the mouse button order does not affect keys, so it causes no new grabs.
            if (mapping->request != XCB_MAPPING_POINTER) {
                xcb_refresh_keyboard_mapping(m_display->keySymbols, mapping);
                mappingChanged = true;
            }
        }
    }
    // The queue is emptied first so that both halves of an auto-repeat pair can be seen together.
    // Keys are handled before a mapping change because they were matched by the server under the
    // old grabs.
    for (const KeyEvent& key : withoutAutoRepeat(keys)) {
        handle(key);
    }
    if (mappingChanged) {
        refreshKeyboardMapping();
    }
    // The flag keeps the error from being logged again on later calls. A dead socket can stay
    // readable, so the notifier is switched off to stop it firing endlessly.
    if (!m_connectionLost && xcb_connection_has_error(m_display->connection)) {
        m_connectionLost = true;
        m_notifier->setEnabled(false);
        QLOG_ERROR(QStringLiteral("Lost the connection to the X11 display; global hot keys no longer work"));
    }
}

void XcbHotKeyGrabber::readEventsLater() {
    // Queuing the call keeps pressed and released from being emitted in the middle of grab or the
    // constructor. Qt discards it if the grabber is destroyed first.
    QMetaObject::invokeMethod(this, &XcbHotKeyGrabber::readEvents, Qt::QueuedConnection);
}

void XcbHotKeyGrabber::handle(const KeyEvent& event) {
    if (event.kind == KeyEvent::Kind::release) {
        // A release is matched by keycode alone, so letting go of Ctrl before Space still ends the
        // hot key.
        const auto held = m_held.find(event.keycode);
        if (held == m_held.end()) {
            return;
        }
        const HotKeyBinding binding = held->second;
        m_held.erase(held);
        emit released(binding);
        return;
    }
    if (m_held.contains(event.keycode)) {
        return;
    }
    // With Alt on Mod1 and Num Lock on Mod2, Ctrl+Alt+Space arrives with state 0x1C and is
    // compared as 0x0C. Extra real modifiers remain, so Ctrl+Alt+Shift+Space does not match.
    const auto modifiers =
        static_cast<std::uint16_t>(event.state & comparedModifiers & ~(m_masks.numLock | m_masks.scrollLock));
    const auto grab = std::ranges::find_if(m_grabs, [&](const Grab& entry) {
        return entry.modifiers == modifiers &&
               std::ranges::find(entry.keycodes, event.keycode) != entry.keycodes.end();
    });
    if (grab == m_grabs.end()) {
        return;
    }
    // The binding is copied and recorded before the signal, because a connected slot may call
    // ungrab and so invalidate the iterator and the entry it points to.
    const HotKeyBinding binding = grab->binding;
    m_held.emplace(event.keycode, binding);
    emit pressed(binding);
}

} // namespace Platform
