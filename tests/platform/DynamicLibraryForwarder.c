// Stands in for a sanitizer's dlopen: it takes the program's calls and passes
// them on to the loader's, which then sees this library as the caller and
// reads this library's run path (it has none) instead of the program's.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>

static int forwarded;

__attribute__((visibility("default"))) void* dlopen(const char* file, int mode) {
    static void* (*next)(const char*, int);
    if (next == NULL) next = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
    void* handle = next(file, mode);
    // Counted after the call, so that it is never a tail call: the loader
    // would then take the program for the caller.
    ++forwarded;
    return handle;
}

__attribute__((visibility("default"))) int ForwardedDlopenCalls(void) { return forwarded; }
