#pragma once

namespace kyxa {

// Set once while the library loads from the foundation's CPU probe: the processor
// and the system support AVX. The vector kernels pick their code path from it.
// Tests may change it to force a path.
extern bool cpuHasAvx;

}  // namespace kyxa
