#pragma once

// Builds a function for AVX2 with fused multiply-add (x86-64-v3; results may differ
// from the baseline's in float rounding) and for the baseline, the one to run chosen
// when the library loads. g++ gives the chooser the function's own name, so callers in other
// files link to it; clang does not, so there the baseline alone is built. Under the
// thread sanitizer the chooser would run instrumented code before the sanitizer's
// runtime starts, so there too only the baseline is built.
#if defined(__clang__) || defined(__SANITIZE_THREAD__)
#define KYXA_MULTIVERSION
#else
#define KYXA_MULTIVERSION [[gnu::target_clones("arch=x86-64-v3", "default")]]
#endif
