#pragma once

#include <cstdint>

// Whether process `pid` of this machine is running and runs the same program
// as this process. What a server left behind it (a hold on a folder, files
// half written) names its process; once that process has ended, or its number
// has gone to another program, nobody is at work on them. Where the process's
// program cannot be told, it counts as the same one.
bool runsThisProgram(int64_t pid);
