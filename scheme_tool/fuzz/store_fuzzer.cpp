// The tool's key-store file as another program or an interrupted run may leave it:
// the input is the file, then the scheme is registered over it, and a store that read
// cleanly is read again and must hold what the registration wrote.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "file_key_store.h"
#include "scheme_registration.h"

namespace {

// One private folder for the run, removed at exit; in memory where the system has a
// memory file system, since the store syncs every file it writes.
struct StoreFolder {
  std::filesystem::path path;
  StoreFolder() {
    std::error_code unknown;
    const std::filesystem::path parent =
        std::filesystem::is_directory("/dev/shm", unknown) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string name = (parent / "store_fuzzer.XXXXXX").string();
    if (!::mkdtemp(name.data())) std::abort();
    path = name;
  }
  ~StoreFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const StoreFolder folder;
  const std::filesystem::path file = folder.path / "registry.txt";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) std::abort();
  if (std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) std::abort();

  linkbinder::FileKeyStore store(file, "HKEY_CLASSES_ROOT");
  const linkbinder::RegistrationReport report = linkbinder::registerScheme(store, "/opt/app/bin/app");
  const std::string ending = report.resultCode == linkbinder::kSuccess
                                 ? std::string("Created")
                                 : "Error code: " + std::to_string(report.resultCode);
  if (!report.output.ends_with(ending)) std::abort();
  // A registration that went through, or found one and updated its command, reads back.
  const char* commandKey = "Orbiscope\\Shell\\Open\\command";
  linkbinder::FileKeyStore reread(file, "HKEY_CLASSES_ROOT");
  const bool updated = report.resultCode == 0xFFFFFFFFu && !report.output.starts_with("error") &&
                       reread.openKey(commandKey) == linkbinder::kSuccess;
  if ((report.resultCode == linkbinder::kSuccess || updated) &&
      reread.value(commandKey, "") != "\"/opt/app/bin/app\" \"%1\"") {
    std::abort();
  }
  return 0;
}
