// A host that starts one library and ends in one of the ways hosts end:
//   lifecycle_host <driver> exit|unload|restart <library path>
// exit:    start, work, return from main with the library loaded and never shut down;
// unload:  start, work, unload the library without shutting it down, return;
// restart: start, work, shut down, start again, work, shut down, unload.
// The exit status is 0 when every step succeeded and the process ended cleanly.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "library_driver.h"

namespace lifecycle {
namespace {

void runTwice(const LibraryDriver& driver, const platform::DynamicLibrary& library) {
  for (int round = 0; round < 2; ++round) {
    driver.start(library);
    driver.work(library);
    driver.stop(library);
  }
}

int run(const LibraryDriver& driver, const std::string& scenario, const std::string& path) {
  if (driver.prepare != nullptr) driver.prepare();
  auto library = platform::DynamicLibrary::open(path);
  require(library.has_value(), "cannot load " + path + ": " + (library ? "" : library.error()));
  if (scenario == "restart") {
    runTwice(driver, *library);
  } else if (scenario == "exit" || scenario == "unload") {
    driver.start(*library);
    driver.work(*library);
  } else {
    throw StepFailed("unknown scenario " + scenario);
  }
  if (scenario == "exit") {
    keepLoaded(std::move(*library));
    return 0;
  }
  auto closed = library->close();
  require(closed.has_value(), "cannot unload " + path + ": " + (closed ? "" : closed.error()));
  return 0;
}

}  // namespace

void require(bool ok, const std::string& what) {
  if (!ok) throw StepFailed(what);
}

// Never destroyed (a destructor would unload them at exit); reachable, so the leak
// checker of sanitizer builds counts nothing here.
std::vector<platform::DynamicLibrary>* keptLibraries = nullptr;

void keepLoaded(platform::DynamicLibrary library) {
  if (keptLibraries == nullptr) keptLibraries = new std::vector<platform::DynamicLibrary>;
  keptLibraries->push_back(std::move(library));
}

}  // namespace lifecycle

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <driver> exit|unload|restart <library path>\n", argv[0]);
    return 2;
  }
  const lifecycle::LibraryDriver* driver = lifecycle::findDriver(argv[1]);
  if (driver == nullptr) {
    std::fprintf(stderr, "no driver named %s\n", argv[1]);
    return 2;
  }
  try {
    return lifecycle::run(*driver, argv[2], argv[3]);
  } catch (const lifecycle::StepFailed& failed) {
    std::fprintf(stderr, "%s %s: %s\n", argv[1], argv[2], failed.what());
    return 1;
  }
}
