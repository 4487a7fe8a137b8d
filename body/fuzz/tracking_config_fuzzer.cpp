// Body-tracking configuration JSON as both roads read it: the text a body context's
// options carry (loadFromJsonString, which falls back to the defaults) and the file
// a tracking context names (loadFromWidePath, which throws on a bad file, caught
// here as the context creation catches it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "bodytracking/body_tracking_config.h"
#include "fuzzkit/scratch_folder.h"

namespace {

struct ConfigFile {
  std::filesystem::path path;
  ConfigFile() : path(fuzzkit::scratchPath("tracking_config_fuzzer") += ".json") {}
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
