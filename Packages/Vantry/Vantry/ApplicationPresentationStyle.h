/*
 * Pairs each presentation style with its text form. The texts are written out, so renaming an
 * enumerator does not change them.
 */
#pragma once

#include <array>
#include <utility>

#include "Vantry/Vantry/RawStringCoding.h"

// How the application presents itself.
enum class ApplicationPresentationStyle { standardWindow, menuBar, mostlyHeadless };

// A new enumerator needs its own pair here; nothing in this table makes the compiler demand it.
template <>
struct RawStringCases<ApplicationPresentationStyle> {
    static constexpr std::array cases{
        std::pair{ApplicationPresentationStyle::standardWindow, u"standardWindow"},
        std::pair{ApplicationPresentationStyle::menuBar, u"menuBar"},
        std::pair{ApplicationPresentationStyle::mostlyHeadless, u"mostlyHeadless"},
    };
};
