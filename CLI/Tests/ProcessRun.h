#pragma once

#include <string>
#include <vector>

// Where a started program's standard output goes. A memory file takes a large output without a reader
// having to keep pace with the writer.
enum class OutputTarget { pipe, memoryFile, closed, full };

struct ProcessRun {
    bool finished = false;
    // The exit status, or 128 plus the signal that ended it.
    int exitStatus = -1;
    std::string output;
    std::string errorOutput;
};

// Runs a program with our environment and collects its output until both streams close. A run still
// going after the guard time is killed and reported as not finished.
ProcessRun runProcess(const std::vector<std::string>& arguments,
                      OutputTarget outputTarget = OutputTarget::pipe);
