#pragma once

#include "core/cli.h"

namespace velmora {

// Opens the main window and runs the event loop until it is closed.
// Returns the exit code: 0 after a normal close, 1 (with a message on
// stderr) when no window or OpenGL 3 context could be had.
int run_window(const LaunchOptions& launch);

}  // namespace velmora
