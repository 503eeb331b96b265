/*
 * Maps a Qt key code to an X11 keysym by trying ranges first, where plain arithmetic gives the
 * answer, and then a table for the keys whose two codes have no common offset. The order matters:
 * the letters must be caught before the general ASCII and Latin-1 range, which would return their
 * upper-case keysyms unchanged.
 */
#include "QtKeyToKeysym.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

namespace Platform {

namespace {

struct KeyPair {
    Qt::Key key;
    std::uint32_t keysym;
};

// Searched from the top, so the first entry for a key decides its keysym.
constexpr KeyPair specialKeys[] = {
    {Qt::Key_Escape, XK_Escape},
    {Qt::Key_Tab, XK_Tab},
    {Qt::Key_Backtab, XK_ISO_Left_Tab},
    {Qt::Key_Backspace, XK_BackSpace},
    {Qt::Key_Return, XK_Return},
    {Qt::Key_Enter, XK_KP_Enter},
    {Qt::Key_Insert, XK_Insert},
    {Qt::Key_Delete, XK_Delete},
    {Qt::Key_Pause, XK_Pause},
    {Qt::Key_Print, XK_Print},
    {Qt::Key_SysReq, XK_Sys_Req},
    {Qt::Key_Clear, XK_Clear},
    {Qt::Key_Home, XK_Home},
    {Qt::Key_End, XK_End},
    {Qt::Key_Left, XK_Left},
    {Qt::Key_Up, XK_Up},
    {Qt::Key_Right, XK_Right},
    {Qt::Key_Down, XK_Down},
    {Qt::Key_PageUp, XK_Prior},
    {Qt::Key_PageDown, XK_Next},
    {Qt::Key_Menu, XK_Menu},
    {Qt::Key_Help, XK_Help},
    {Qt::Key_VolumeDown, XF86XK_AudioLowerVolume},
    {Qt::Key_VolumeMute, XF86XK_AudioMute},
    {Qt::Key_VolumeUp, XF86XK_AudioRaiseVolume},
    {Qt::Key_MediaPlay, XF86XK_AudioPlay},
    {Qt::Key_MediaStop, XF86XK_AudioStop},
    {Qt::Key_MediaPrevious, XF86XK_AudioPrev},
    {Qt::Key_MediaNext, XF86XK_AudioNext},
    {Qt::Key_LaunchMail, XF86XK_Mail},
    {Qt::Key_Calculator, XF86XK_Calculator},
};

} // namespace

std::optional<std::uint32_t> keysymForQtKey(Qt::Key key) {
    const int code = static_cast<int>(key);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<std::uint32_t>(XK_a + (code - Qt::Key_A));
    }
    // Latin-1 upper-case letters, except the multiplication sign among them.
    if (code >= 0xc0 && code <= 0xde && code != 0xd7) {
        // The lower-case letter lies 0x20 higher: 0xc4 (Ä) gives 0xe4 (ä).
        return static_cast<std::uint32_t>(code + 0x20);
    }
    // The rest of printable ASCII and Latin-1: Qt's key codes are the keysyms.
    if ((code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff)) {
        return static_cast<std::uint32_t>(code);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        // Both sides number F1 to F35 without gaps, so F5 is XK_F1 + 4.
        return static_cast<std::uint32_t>(XK_F1 + (code - Qt::Key_F1));
    }
    for (const KeyPair& pair : specialKeys) {
        if (pair.key == key) {
            return pair.keysym;
        }
    }
    // Modifier keys end here, as they are in no range and not in the table.
    return std::nullopt;
}

} // namespace Platform
