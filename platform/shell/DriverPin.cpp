/*
 * Walks the shared objects loaded in the process, picks those whose path contains a known Mesa or
 * LLVM name part, and marks each one as never to be unloaded. Modules that are not loaded yet are
 * missed, hence the need for a live GL context.
 */
#include "platform/shell/DriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

bool isDriverModule(const char* path) {
    static const char* const kParts[] = {"gallium", "swrast", "_dri", "LLVM", "EGL_mesa", "GLX_mesa", "glapi"};
    for (const char* part : kParts) {
        if (std::strstr(path, part)) return true;
    }
    return false;
}

}  // namespace

void pinGraphicsDriver() {
    std::vector<std::string> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The main program is reported with an empty name. The names are copied, as the dlopen
            // calls come after the walk.
            if (info->dlpi_name && *info->dlpi_name && isDriverModule(info->dlpi_name)) {
                static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &modules);
    for (const std::string& path : modules) {
        // NOLOAD only adds the flag to what is already there; the handle is
        // deliberately never closed.
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

}  // namespace platform
