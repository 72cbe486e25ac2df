// Mesa's drivers keep some allocations past eglTerminate and are then unloaded, so LeakSanitizer
// reports those as leaks from unknown code. Loading the driver libraries once, never to be unloaded,
// lets the suppressions below (the same as tests/lsan.supp) name them. Only Mesa and LLVM are
// suppressed; leaks of our own code still fail the sanitizer run.
#include <dlfcn.h>

namespace {

struct KeepGlDriversLoaded {
    KeepGlDriversLoaded() {
        const char* const libraries[] = {"libEGL_mesa.so.0", "libglapi.so.0",
                                         "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                         "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"};
        for (const char* library : libraries)
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
    }
} keepGlDriversLoaded;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\nleak:libglapi\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libdrm\n";
}
