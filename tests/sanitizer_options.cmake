# Read by ctest in a build with VELMORA_SANITIZE: the sanitizers' options for every test and
# for every program a test starts, which inherit ctest's environment. Options already in the
# environment come last and so win.
set(ENV{ASAN_OPTIONS} "detect_leaks=1:$ENV{ASAN_OPTIONS}")
set(ENV{LSAN_OPTIONS} "suppressions=${CMAKE_CURRENT_LIST_DIR}/sanitizer-leaks.supp:$ENV{LSAN_OPTIONS}")
set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1:$ENV{UBSAN_OPTIONS}")
