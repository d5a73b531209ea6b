// The GL driver keeps a few allocations for the life of the process; they are
// not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgallium\nleak:swrast_dri\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libglapi\nleak:libLLVM\n"
           "leak:libEGL.so\nleak:libGLESv2\n";
}
