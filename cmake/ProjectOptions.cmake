# Build options shared by every target. Each target links these interface
# targets privately, so nothing here leaks into the global flags. The presets
# in CMakePresets.json set them for each named build.

option(KUBREL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(KUBREL_SANITIZE
    "Build with AddressSanitizer, UndefinedBehaviorSanitizer and the standard library's checks" OFF)

add_library(kubrel_warnings INTERFACE)
target_compile_options(kubrel_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow
    -Wsign-conversion -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual
    $<$<BOOL:${KUBREL_WARNINGS_AS_ERRORS}>:-Werror>)

add_library(kubrel_options INTERFACE)
# The level's arrays sit inside larger objects where AddressSanitizer cannot see
# an overrun, so the standard library's own bounds checks are on as well.
if(KUBREL_SANITIZE)
    target_compile_options(kubrel_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
        -D_GLIBCXX_ASSERTIONS)
    target_link_options(kubrel_options INTERFACE -fsanitize=address,undefined)
endif()

# The fuzz build instruments the core libraries for libFuzzer's coverage and
# runs them under AddressSanitizer and UndefinedBehaviorSanitizer; undefined
# behaviour aborts, so the fuzzer records it as a crash. The standard library's
# bounds checks are on, as in the sanitizer build. The fuzz executables add
# libFuzzer's main at link time (fuzz/CMakeLists.txt).
if(KUBREL_FUZZ)
    target_compile_options(kubrel_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
    target_link_options(kubrel_options INTERFACE -fsanitize=address,undefined)
endif()
