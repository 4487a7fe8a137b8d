/*
 * Compares two ways of reading the same entry from a zip archive of 2000 small files: through the
 * asset loader, and through plain unzip calls that look the name up each time. Both open the
 * archive before their timed loop, so only lookup and reading are measured.
 */
#include <benchmark/benchmark.h>
#include <unzip.h>

#include <string>
#include <vector>

#include "loading/loaders/asset_loader_zip.h"
#include "testkit/temp_dir.h"
#include "zip_writer.h"

namespace {

constexpr int kEntries = 2000;
// The last entry added, entry1999, so a walk by name passes the 1999 others first.
const std::string kLastEntry = "assets/entry" + std::to_string(kEntries - 1) + ".anim";

// An archive of many small deflated entries, written once.
const std::string& archivePath() {
  // Static, and declared before the path that is built from it, so the folder outlasts the first
  // call.
  static testkit::TempDir dir;
  static const std::string path = [] {
    std::string file = (dir.path() / "assets.zip").string();
    ZipWriter zip(file);
    const std::vector<std::uint8_t> content(512, 7);
    for (int i = 0; i < kEntries; ++i) zip.addDeflated("assets/entry" + std::to_string(i) + ".anim", content);
    zip.finish();
    return file;
  }();
  return path;
}

void ZipLoaderRecordedOffset(benchmark::State& state) {
  auto loader = loading::loaders::openZipSource(archivePath(), "", true, nullptr);
  if (!loader) {
    state.SkipWithError("archive did not open");
    return;
  }
  const std::string uri = "zip://" + kLastEntry;
  for (auto _ : state) benchmark::DoNotOptimize(loader->load(uri, {}));
}
BENCHMARK(ZipLoaderRecordedOffset);

// The baseline: find the entry by walking the central directory, then read it.
void ZipReaderLocateByName(benchmark::State& state) {
  unzFile archive = unzOpen64(archivePath().c_str());
  if (archive == nullptr) {
    state.SkipWithError("archive did not open");
    return;
  }
  // As large as one entry's content, so a single read takes all of it.
  std::vector<std::uint8_t> buffer(512);
  for (auto _ : state) {
    unzLocateFile(archive, kLastEntry.c_str(), 1);
    unzOpenCurrentFile(archive);
    benchmark::DoNotOptimize(unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size())));
    unzCloseCurrentFile(archive);
  }
  unzClose(archive);
}
BENCHMARK(ZipReaderLocateByName);

}  // namespace
