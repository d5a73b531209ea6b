// Keeps the GL driver's shared objects loaded until the process ends.
//
// Tearing down the last EGL or SDL GL context unloads Mesa's driver, which
// keeps a few allocations for the life of the process. Once unloaded, the
// leak checker of sanitizer builds can no longer tell whose they are and
// reports them as ours. Pinning the driver (RTLD_NODELETE) keeps its name on
// those allocations, so the suppressions (platform/gl/leaks, driver modules only)
// apply and every leak of our own still fails the run.
#pragma once

namespace platform {

// Call while a GL context is alive, before it is destroyed.
void pinGraphicsDriver();

}  // namespace platform
