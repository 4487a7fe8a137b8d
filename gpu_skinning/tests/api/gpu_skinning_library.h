#pragma once

#include "kyx_gpu_skinning.h"
#include "testkit/library_fixture.h"
#include "built_paths.h"

namespace gpu_skinning_test {

// The built library, opened as a host opens it, in its state right after loading.
class GpuSkinningLibrary : public testkit::LibraryFixture {
 protected:
  GpuSkinningLibrary() : LibraryFixture(testkit::builtPath(GPU_SKINNING_LIBRARY)) {}
};

// The export of the same name, typed by the public header's declaration.
#define GPU_SKINNING_EXPORT(name) exported<decltype(&name)>(#name)

}  // namespace gpu_skinning_test
