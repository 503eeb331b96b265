#pragma once

// The application itself, in a library of its own: the quillet program loads it only when no running
// instance took the start's request, so a start that merely hands a request over never loads the GUI.

// The symbol the quillet program looks up.
inline constexpr const char* quilletApplicationMainSymbol = "quilletApplicationMain";

// Runs Quillet with the program's arguments and returns its exit status.
extern "C" __attribute__((visibility("default"))) int quilletApplicationMain(int argc, char** argv);
