// Lip-sync network folders through the network provider's creation from a model
// path: the configuration JSON, the init and predict networks it names, the
// normalisation JSON, or a combined network file. A model that is made hears a few
// feature frames of a tone and is read, so the predict network runs.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzkit/scratch_folder.h"
#include "lipsync/lip_sync_model.h"
#include "lipsync_network_parts.h"

namespace {

struct ModelFolder {
  std::filesystem::path path;
  ModelFolder() : path(fuzzkit::scratchPath("lipsync_network_fuzzer")) { std::filesystem::create_directories(path); }
  ~ModelFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  void write(const char* name, std::string_view bytes) const {
    std::FILE* out = std::fopen((path / name).c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) std::abort();
  }
  void remove(const char* name) const { std::remove((path / name).c_str()); }
};

// 40 ms of a 440 Hz tone at 16 kHz: four feature frames.
std::vector<float> tone() {
  std::vector<float> samples(640);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(0.1727876f * static_cast<float>(i));
  return samples;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every refused network is reported on standard error; the reports would cost
  // more than the runs. Without a buffer the stream drops them unstored.
  std::cerr.rdbuf(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ModelFolder folder;
  static const std::vector<float> audio = tone();
  if (size == 0) return 0;
  const auto parts = lipSyncParts(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i])
      folder.write(kLipSyncPartFiles[i], *parts[i]);
    else
      folder.remove(kLipSyncPartFiles[i]);
  }
  const std::string path = (folder.path / lipSyncModelFile(data[0])).string();
  std::unique_ptr<LipSync::LipSyncModel> model;
  try {
    model = LipSync::createLipSyncModel(16000, false, path.c_str());
  } catch (const std::exception&) {
    return 0;  // a refused model: the expected outcome
  }
  try {
    model->feedFloat(audio.data(), audio.size());
    std::array<float, 15> weights;
    model->getVisemes(weights.data(), static_cast<std::uint32_t>(weights.size()));
  } catch (const std::exception&) {
    // A viseme count other than 15 is refused with an exception.
  }
  return 0;
}
