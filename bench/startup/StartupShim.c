// Preloaded into a started program by bench_startup: writes a monotonic stamp
// (CLOCK_MONOTONIC, ns) for each start-up step to the file named by
// BENCH_STARTUP_TRACE, without the program knowing. It wraps the calls that
// mark the steps' edges as they cross into shared libraries: main, the
// QApplication constructor, the first PNG decoder, dlopen of the speech
// library, its entry points (handed out by dlsym), the espeak-ng data files,
// the sound server stream, and the first picture sent to the X server.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static int traceFd = -1;

static long long now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// One line a stamp: "<ns> <name>[ <detail>]"; raw system calls, so that no
// wrapper here sees them.
static void stamp(const char* name, const char* detail) {
    if (traceFd < 0) return;
    char line[512];
    int n = snprintf(line, sizeof line, "%lld %s%s%s\n", now(), name, detail ? " " : "",
                     detail ? detail : "");
    if (n > (int)sizeof line - 1) n = (int)sizeof line - 1;
    if (n > 0) (void)syscall(SYS_write, traceFd, line, (size_t)n);
}

static int once(atomic_int* flag) { return atomic_exchange(flag, 1) == 0; }

// The real dlsym, and the speech library's handle once opened. Hidden, so
// that the dlsym stub below reaches them directly.
__attribute__((visibility("hidden"))) void* (*shimRealDlsym)(void*, const char*);
__attribute__((visibility("hidden"))) void* shimSpeechHandle;

// Other libraries' constructors may call dlsym before ours has run.
__attribute__((visibility("hidden"))) void shimFindDlsym(void) {
    if (shimRealDlsym) return;
    shimRealDlsym = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!shimRealDlsym)
        shimRealDlsym = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
}

static void* next(const char* name) {
    shimFindDlsym();
    return shimRealDlsym(RTLD_NEXT, name);
}

// A function of a library that may have been opened locally (a Qt plugin's,
// the speech library's), out of the loader's global reach.
static void* nextIn(const char* library, const char* name) {
    void* found = next(name);
    if (found) return found;
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return NULL;
    found = shimRealDlsym(handle, name);
    dlclose(handle);
    return found;
}

// The real functions, looked up once before main: a lookup at the first call
// would take the loader's lock, and wait behind a library that a thread of
// the program is loading, which the program itself would not.
#define AHEAD 12
static void* ahead[AHEAD];
static void lookUpAhead(void) {
    ahead[0] = next("_ZN12QApplicationC1ERiPPci");
    ahead[1] = next("png_create_read_struct");
    ahead[2] = next("dlopen");
    ahead[3] = next("fopen");
    ahead[4] = next("fopen64");
    ahead[5] = nextIn("libpulse-simple.so.0", "pa_simple_new");
    ahead[6] = nextIn("libpulse-simple.so.0", "pa_simple_write");
    ahead[7] = next("pwrite");
    ahead[8] = next("pwrite64");
    ahead[9] = nextIn("libxcb.so.1", "xcb_map_window");
    ahead[10] = nextIn("libxcb-shm.so.0", "xcb_shm_put_image");
    ahead[11] = nextIn("libxcb.so.1", "xcb_put_image");
}

__attribute__((constructor)) static void startTrace(void) {
    shimFindDlsym();
    const char* path = getenv("BENCH_STARTUP_TRACE");
    if (path && *path)
        traceFd = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    lookUpAhead();
    stamp("preload", NULL);
}

// --- main

typedef int (*MainFn)(int, char**, char**);
static MainFn realMain;
static int tracedMain(int argc, char** argv, char** env) {
    stamp("main", NULL);
    return realMain(argc, argv, env);
}

int __libc_start_main(MainFn main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*rtldFini)(void), void* stackEnd) {
    typedef int (*StartFn)(MainFn, int, char**, void (*)(void), void (*)(void), void (*)(void),
                           void*);
    StartFn real = (StartFn)next("__libc_start_main");
    realMain = main;
    return real(tracedMain, argc, argv, init, fini, rtldFini, stackEnd);
}

// --- the toolkit: QApplication::QApplication(int&, char**, int)

void _ZN12QApplicationC1ERiPPci(void* self, int* argc, char** argv, int flags) {
    typedef void (*Ctor)(void*, int*, char**, int);
    static Ctor real;
    if (!real) real = (Ctor)ahead[0];
    if (!real) real = (Ctor)next("_ZN12QApplicationC1ERiPPci");
    stamp("qapp_begin", NULL);
    real(self, argc, argv, flags);
    stamp("qapp_end", NULL);
}

// --- the pictures (libpng)

void* png_create_read_struct(const char* version, void* error, void* onError, void* onWarning) {
    typedef void* (*Fn)(const char*, void*, void*, void*);
    static Fn real;
    static atomic_int first;
    if (!real) real = (Fn)ahead[1];
    if (!real) real = (Fn)next("png_create_read_struct");
    if (once(&first)) stamp("png_first", NULL);
    return real(version, error, onError, onWarning);
}

void png_destroy_read_struct(void** png, void** info, void** endInfo) {
    typedef void (*Fn)(void**, void**, void**);
    static Fn real;
    if (!real) real = (Fn)next("png_destroy_read_struct");
    real(png, info, endInfo);
    stamp("png_done", NULL);
}

// --- the speech library

typedef int (*EntryFn)(void);
typedef int (*PlayFn)(const char*, int);
static EntryFn realInit;
static PlayFn realPlay;
static atomic_int playing;

static int tracedInit(void) {
    stamp("init_begin", NULL);
    int result = realInit();
    stamp("init_end", NULL);
    return result;
}

static int tracedPlay(const char* text, int length) {
    stamp("play_begin", NULL);
    atomic_store(&playing, 1);
    int result = realPlay(text, length);
    stamp("play_end", NULL);
    return result;
}

void* dlopen(const char* file, int mode) {
    typedef void* (*Fn)(const char*, int);
    static Fn real;
    if (!real) real = (Fn)ahead[2];
    if (!real) real = (Fn)next("dlopen");
    const int ours = file && strstr(file, "libSpeech");
    if (ours) stamp("dlopen_begin", file);
    void* handle = real(file, mode);
    if (ours) {
        shimSpeechHandle = handle;
        stamp("dlopen_end", NULL);
    }
    return handle;
}

// Looked up in the speech library: its entry points come back wrapped.
__attribute__((visibility("hidden"))) void* shimSpeechDlsym(void* handle, const char* name) {
    void* found = shimRealDlsym(handle, name);
    if (!found) return found;
    if (strcmp(name, "InitSpeech") == 0) {
        realInit = (EntryFn)found;
        return (void*)&tracedInit;
    }
    if (strcmp(name, "PlaySpeech") == 0) {
        realPlay = (PlayFn)found;
        return (void*)&tracedPlay;
    }
    return found;
}

// dlsym itself, as a stub that jumps on: glibc reads RTLD_NEXT by the
// caller's return address, which a jump leaves as it was (x86-64 only).
__asm__(
    ".text\n"
    ".globl dlsym\n"
    ".type dlsym, @function\n"
    "dlsym:\n"
    "  push %rdi\n"
    "  push %rsi\n"
    "  sub $8, %rsp\n"
    "  call shimFindDlsym\n"
    "  add $8, %rsp\n"
    "  pop %rsi\n"
    "  pop %rdi\n"
    "  mov shimSpeechHandle(%rip), %rax\n"
    "  test %rax, %rax\n"
    "  je 1f\n"
    "  cmp %rax, %rdi\n"
    "  je shimSpeechDlsym\n"
    "1:\n"
    "  jmp *shimRealDlsym(%rip)\n"
    ".size dlsym, .-dlsym\n");

// espeak-ng reads its data with fopen: each file of its own is stamped.
static void openStamp(const char* path) {
    if (path && strstr(path, "espeak-ng-data")) {
        const char* base = strrchr(path, '/');
        stamp("espeak_open", base ? base + 1 : path);
    }
}

FILE* fopen(const char* path, const char* mode) {
    typedef FILE* (*Fn)(const char*, const char*);
    static Fn real;
    if (!real) real = (Fn)ahead[3];
    if (!real) real = (Fn)next("fopen");
    openStamp(path);
    return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    typedef FILE* (*Fn)(const char*, const char*);
    static Fn real;
    if (!real) real = (Fn)ahead[4];
    if (!real) real = (Fn)next("fopen64");
    openStamp(path);
    return real(path, mode);
}

// --- the sound server (libpulse-simple)

void* pa_simple_new(const char* server, const char* name, int dir, const char* dev,
                    const char* stream, const void* format, const void* map, const void* attr,
                    int* error) {
    typedef void* (*Fn)(const char*, const char*, int, const char*, const char*, const void*,
                        const void*, const void*, int*);
    static Fn real;
    if (!real) real = (Fn)ahead[5];
    if (!real) real = (Fn)nextIn("libpulse-simple.so.0", "pa_simple_new");
    stamp("pa_new_begin", NULL);
    void* s = real(server, name, dir, dev, stream, format, map, attr, error);
    stamp("pa_new_end", NULL);
    return s;
}

int pa_simple_write(void* s, const void* data, size_t bytes, int* error) {
    typedef int (*Fn)(void*, const void*, size_t, int*);
    static Fn real;
    static atomic_int first;
    if (!real) real = (Fn)ahead[6];
    if (!real) real = (Fn)nextIn("libpulse-simple.so.0", "pa_simple_write");
    const int isFirst = once(&first);
    if (isFirst) stamp("pa_write_begin", NULL);
    int result = real(s, data, bytes, error);
    if (isFirst) stamp("pa_write_end", NULL);
    return result;
}

// The speech library's WAV output: its first samples after PlaySpeech.
ssize_t pwrite(int fd, const void* data, size_t bytes, off_t at) {
    typedef ssize_t (*Fn)(int, const void*, size_t, off_t);
    static Fn real;
    static atomic_int first;
    if (!real) real = (Fn)ahead[7];
    if (!real) real = (Fn)next("pwrite");
    if (atomic_load(&playing) && at >= 44 && once(&first)) stamp("wav_write", NULL);
    return real(fd, data, bytes, at);
}
ssize_t pwrite64(int fd, const void* data, size_t bytes, off_t at) {
    typedef ssize_t (*Fn)(int, const void*, size_t, off_t);
    static Fn real;
    static atomic_int first;
    if (!real) real = (Fn)ahead[8];
    if (!real) real = (Fn)next("pwrite64");
    if (atomic_load(&playing) && at >= 44 && once(&first)) stamp("wav_write", NULL);
    return real(fd, data, bytes, at);
}

// --- the window: mapped, then its first picture sent to the X server

typedef struct {
    unsigned int sequence;
} Cookie;

Cookie xcb_map_window(void* c, unsigned int window) {
    typedef Cookie (*Fn)(void*, unsigned int);
    static Fn real;
    static atomic_int first;
    if (!real) real = (Fn)ahead[9];
    if (!real) real = (Fn)nextIn("libxcb.so.1", "xcb_map_window");
    if (once(&first)) stamp("map_first", NULL);
    return real(c, window);
}

Cookie xcb_shm_put_image(void* c, unsigned int drawable, unsigned int gc, unsigned short tw,
                         unsigned short th, unsigned short sx, unsigned short sy,
                         unsigned short sw, unsigned short sh, short dx, short dy,
                         unsigned char depth, unsigned char format, unsigned char sendEvent,
                         unsigned int shmseg, unsigned int offset) {
    typedef Cookie (*Fn)(void*, unsigned int, unsigned int, unsigned short, unsigned short,
                         unsigned short, unsigned short, unsigned short, unsigned short, short,
                         short, unsigned char, unsigned char, unsigned char, unsigned int,
                         unsigned int);
    static Fn real;
    static atomic_int first;
    if (!real) real = (Fn)ahead[10];
    if (!real) real = (Fn)nextIn("libxcb-shm.so.0", "xcb_shm_put_image");
    if (once(&first)) stamp("frame_first", "shm");
    return real(c, drawable, gc, tw, th, sx, sy, sw, sh, dx, dy, depth, format, sendEvent, shmseg,
                offset);
}

Cookie xcb_put_image(void* c, unsigned char format, unsigned int drawable, unsigned int gc,
                     unsigned short w, unsigned short h, short x, short y, unsigned char pad,
                     unsigned char depth, unsigned int length, const unsigned char* data) {
    typedef Cookie (*Fn)(void*, unsigned char, unsigned int, unsigned int, unsigned short,
                         unsigned short, short, short, unsigned char, unsigned char, unsigned int,
                         const unsigned char*);
    static Fn real;
    static atomic_int first;
    if (!real) real = (Fn)ahead[11];
    if (!real) real = (Fn)nextIn("libxcb.so.1", "xcb_put_image");
    if (once(&first)) stamp("frame_first", "put");
    return real(c, format, drawable, gc, w, h, x, y, pad, depth, length, data);
}
