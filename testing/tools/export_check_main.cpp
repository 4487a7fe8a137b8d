// Usage: kyx_export_check <library> <header>...
// Fails when the library exports a symbol no header declares, or misses one a header declares.
#include <cstdio>

#include "testkit/export_check.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <library> <header>...\n", argv[0]);
    return 2;
  }
  std::vector<std::filesystem::path> headers(argv + 2, argv + argc);
  auto report = testkit::checkExports(argv[1], headers);
  if (!report) {
    std::fprintf(stderr, "%s\n", report.error().c_str());
    return 2;
  }
  for (const auto& name : report->undocumented) std::printf("exported but not declared: %s\n", name.c_str());
  for (const auto& name : report->missing) std::printf("declared but not exported: %s\n", name.c_str());
  if (!report->ok()) return 1;
  std::printf("%s: exports match its headers\n", argv[1]);
  return 0;
}
