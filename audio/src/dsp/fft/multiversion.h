#pragma once

// Builds a function for AVX2 and for the baseline, the one to run chosen when the
// library loads. g++ gives the chooser the function's own name, so callers in other
// files link to it; clang does not, so there the baseline alone is built.
#if defined(__clang__)
#define KYXA_MULTIVERSION
#else
#define KYXA_MULTIVERSION [[gnu::target_clones("avx2", "default")]]
#endif
