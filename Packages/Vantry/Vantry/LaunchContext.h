#pragma once

#include <array>
#include <utility>

#include "Vantry/Vantry/RawStringCoding.h"

// How the current launch came about; decides whether unread release notes are presented.
enum class LaunchContext { userInitiated, backgroundAutomation, restored };

template <>
struct RawStringCases<LaunchContext> {
    static constexpr std::array cases{
        std::pair{LaunchContext::userInitiated, u"userInitiated"},
        std::pair{LaunchContext::backgroundAutomation, u"backgroundAutomation"},
        std::pair{LaunchContext::restored, u"restored"},
    };
};
