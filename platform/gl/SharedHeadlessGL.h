// One headless GL context and renderer for a whole process, for programs and
// tests that draw off screen (the inspection tool, the contact sheet, tests).
//
// Never torn down: destroying the context unloads the GL driver, whose own
// process-long allocations the leak checker would then report as ours. The
// first call chooses the screen size; later sizes are ignored. Both members
// are null when no GLES2 context can be made.
#pragma once

namespace eng {

class EglHeadlessContext;
class Renderer;

struct SharedHeadlessGL {
    EglHeadlessContext* context = nullptr;
    Renderer* renderer = nullptr;

    // The context is current and the renderer ready.
    bool ready() const;
};

SharedHeadlessGL& sharedHeadlessGL(int width = 1024, int height = 768);

}  // namespace eng
