#pragma once

// The application itself, GUI and all, in a module of its own: the quillet program loads it only when no
// running instance took the start's request, so a start that merely hands a request over never maps the GUI.

// The name the quillet program looks the entry up by.
inline constexpr const char* quilletApplicationMainName = "quilletApplicationMain";

// Runs Quillet with the program's arguments and returns its exit status.
extern "C" __attribute__((visibility("default"))) int quilletApplicationMain(int argc, char** argv);
