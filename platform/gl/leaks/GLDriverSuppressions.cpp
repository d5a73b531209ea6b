// The leak checker's suppressions for sanitizer builds of programs that make a
// GL context: the GL driver (and, in a window, the display libraries it loads)
// keeps a few allocations for the life of the process. They are not ours to
// free; the driver stays loaded (platform/shell/DriverPin.h) so they keep its
// module names and nothing of our own is hidden. Linked into each program
// through the target platform_gl_suppressions.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgallium\nleak:swrast_dri\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libglapi\nleak:libLLVM\n"
           "leak:libEGL.so\nleak:libGLESv2\nleak:libdbus\nleak:libX11\n";
}
