// kyx_body_models: writes the body tracker's built-in body models and pose priors
// into the given directory.
#include "body_model.h"
#include "pose_priors.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that failed to open is caught here too: the stream stays failed and the write does
  // nothing.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage exits with 2, a failure while writing with 1, so a calling script can tell them
  // apart.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    // An existing directory is no error; one that cannot be created throws and ends in the handler
    // below.
    std::filesystem::create_directories(dir);
    body_models::writeBodyModel(body_models::Model::Supersimple).write(dir / "supersimple.glb");
    body_models::writeBodyModel(body_models::Model::Cobalt).write(dir / "cobalt.glb");
    body_models::writeBodyModel(body_models::Model::Mira).write(dir / "mira.glb");
    // The files are written one after another, so a failure here leaves the models already written
    // in place.
    writeBytes(dir / "pose_prior_main.bin", body_models::writeMainPosePrior());
    writeBytes(dir / "pose_prior_compact.bin", body_models::writeCompactPosePrior());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kyx_body_models: %s\n", e.what());
    return 1;
  }
  return 0;
}
