// The window program: an SDL2 window with a GLES2 context, the mouse and
// keyboard as touches and keys, the sound device, and the system clock.
//
// Each frame pumps the events (touches, keys, background and foreground,
// resizing, closing), runs one director frame with the wall time since the
// previous one, and sleeps to the director's animation interval. Minimising
// or losing focus is "entering the background", restoring or regaining focus
// "returning to the foreground". Closing the window, the application ending
// the main loop, or --frames running out leaves the loop; --screenshot then
// keeps what the window showed last.
#pragma once

#include "platform/shell/EngineSession.h"
#include "platform/shell/ProgramOptions.h"

namespace platform {

// Answers the process exit code (0 fine, 1 could not run, 2 bad input).
int runWindow(const ProgramOptions& options, const ShellSetup& setup);

}  // namespace platform
