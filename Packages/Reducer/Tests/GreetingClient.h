#pragma once

#include <functional>
#include <string>

#include "Reducer/Unimplemented.h"

// A dependency client whose forms say which one they are; the test form fails when called.
struct GreetingClient {
    std::function<std::string()> greeting;
};

struct GreetingKey {
    using Value = GreetingClient;
    static Value liveValue() {
        return {[] { return std::string("live"); }};
    }
    static Value previewValue() {
        return {[] { return std::string("preview"); }};
    }
    static Value testValue() { return {Reducer::unimplemented<std::string()>("GreetingClient.greeting")}; }
};

// A key without a preview form.
struct PlainGreetingKey {
    using Value = GreetingClient;
    static Value liveValue() {
        return {[] { return std::string("plain live"); }};
    }
    static Value testValue() {
        return {[] { return std::string("plain test"); }};
    }
};
