// Body-tracking configuration JSON as both roads read it: the text a body context's
// options carry (loadFromJsonString, which falls back to the defaults) and the file
// a tracking context names (loadFromWidePath, which throws on a bad file, caught
// here as the context creation catches it).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "bodytracking/body_tracking_config.h"

namespace {

struct ConfigFile {
  std::filesystem::path path;
  ConfigFile() {
    std::error_code unknown;
    const std::filesystem::path folder =
        std::filesystem::is_directory("/dev/shm", unknown) ? "/dev/shm" : std::filesystem::temp_directory_path();
    path = folder / ("tracking_config_fuzzer." + std::to_string(::getpid()) + ".json");
  }
  ~ConfigFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  KYXBodyTracking::BodyTrackingConfig fromText;
  fromText.loadFromJsonString(text.c_str());

  static const ConfigFile file;
  std::FILE* out = std::fopen(file.path.c_str(), "wb");
  if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) std::abort();
  KYXBodyTracking::BodyTrackingConfig fromFile;
  try {
    fromFile.loadFromWidePath(file.path);
  } catch (const std::exception&) {
  }
  return 0;
}
