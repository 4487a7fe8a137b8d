#pragma once

#include <cstdint>
#include <vector>

#include "QuenbyXRAudio.h"
#include "support/test_geometry.h"

// A flat context of two voices (256-frame blocks at 48 kHz), a 6 x 3 x 4 room mesh to
// upload and voice 0's blocks to render: what the tests that hold a host call in the
// middle of its work render beside.
struct RoomBlocks {
  kyxAudioFlatContext* context = nullptr;
  TestMesh room = roomMesh();

  bool createContext() {
    const kyxAudioFlatConfiguration configuration{20, 2, 48000, 256, 0};
    return kyxAudio_CreateContext(&context, &configuration) == 0;
  }
  int32_t block() {
    uint32_t status = 0;
    return kyxAudio_SpatializeMonoSourceLR(context, 0, &status, left.data(), right.data(), input.data());
  }
  // Uploads the room, or another mesh, with the default upload parameters.
  int32_t upload(kyxAudioFlatGeometry* geometry) const { return upload(geometry, room); }
  static int32_t upload(kyxAudioFlatGeometry* geometry, const TestMesh& mesh) {
    const kyxAudioMeshGroup group{0, mesh.triangleCount(), 0, nullptr};
    return kyxAudio_AudioGeometryUploadMeshArrays(geometry, mesh.positions.data(), 0, mesh.vertexCount(),
                                                  4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32, mesh.triangles.data(),
                                                  0, mesh.triangles.size(), KYX_AUDIO_SCALAR_UINT32, &group, 1);
  }

 private:
  static TestMesh roomMesh() {
    const float lo[3] = {-3, -1, -2}, hi[3] = {3, 2, 2};
    return shoebox(lo, hi);
  }
  std::vector<float> left = std::vector<float>(256), right = std::vector<float>(256),
                     input = std::vector<float>(256, 0.3f);
};
