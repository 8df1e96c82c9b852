# Read by CTest before the tests of a sanitizer build (-DVOKARION_SANITIZE=...)
# run, and only there: the sanitizers' options for every test and the programs
# the tests start, unless the caller set them already.
if(NOT DEFINED ENV{ASAN_OPTIONS})
    # Qt and the sound server's client library are not built with ASan; their
    # own findings are not ours to fix, their leaks are listed in lsan.supp.
    set(ENV{ASAN_OPTIONS} "detect_leaks=1:detect_stack_use_after_return=1")
endif()
if(NOT DEFINED ENV{LSAN_OPTIONS})
    set(ENV{LSAN_OPTIONS} "suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
endif()
if(NOT DEFINED ENV{UBSAN_OPTIONS})
    set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
endif()
