#pragma once

#include "platform/target_clones.h"

// Builds a function for AVX2 with fused multiply-add (x86-64-v3; results may differ
// from the baseline's in float rounding) and for the baseline.
#define KYXA_MULTIVERSION KYX_TARGET_CLONES("arch=x86-64-v3", "default")
