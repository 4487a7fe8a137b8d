#pragma once

#include "platform/sanitizers.h"

// Builds a function for each named target and the baseline, the one to run chosen when the
// library loads. g++ gives the chooser the function's own name, so callers in other files
// link to it; clang does not, so there the baseline alone is built. Under the thread
// sanitizer the chooser would run instrumented code before the sanitizer's runtime starts
// (and crash the load), so there too only the baseline is built.
#if defined(__clang__) || KYX_THREAD_SANITIZER
#define KYX_TARGET_CLONES(...)
#else
#define KYX_TARGET_CLONES(...) [[gnu::target_clones(__VA_ARGS__)]]
#endif
