// A host that starts one library, leaves it in one state and ends in one of the ways
// hosts end:
//   lifecycle_host <driver> <state> <ending> <delay-ms> <library path>
//   lifecycle_host --list      (every driver's states: "<driver> <state> quiescent|racing")
//   lifecycle_host --images    (writes the texture plug-ins' images, before their scenarios)
// The endings (the delay is waited after the state is entered, where a step races it):
//   exit                     return from main, the library loaded and never shut down;
//   exit_thread              a host thread calls exit(0) while the main thread keeps
//                            calling into the library (or waits);
//   unload                   unload the library without shutting it down, return;
//   reopen                   unload, load the same file again (the same image when the
//                            library stays mapped), shut down, start, enter, shut down;
//   restart                  shut down, start, enter, shut down, unload;
//   callbacks_gone           unload the module holding the host's callbacks (quiescent
//                            states only), return;
//   shutdown_callbacks_gone  shut down, then unload the host's callbacks, return;
//   openssl_first            OpenSSL set up by the host before anything else, then as exit.
// The exit status is 0 when every step succeeded and the process ended cleanly; 3 when
// a project library registered exit work (see exit_work_interposer.cpp).
#include <openssl/ssl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "built_paths.h"
#include "host_callbacks.h"
#include "library_driver.h"
#include "texture_plugin_host.h"

namespace lifecycle {
namespace {

struct Scenario {
  const LibraryDriver& driver;
  const LibraryState& state;
  std::chrono::milliseconds delay;
  std::string path;
  platform::DynamicLibrary library;
};

platform::DynamicLibrary load(const std::string& path) {
  auto library = platform::DynamicLibrary::open(path);
  require(library.has_value(), "cannot load " + path + ": " + (library ? "" : library.error()));
  return std::move(*library);
}

void unload(platform::DynamicLibrary& library) {
  auto closed = library.close();
  require(closed.has_value(), "cannot unload the library: " + (closed ? "" : closed.error()));
}

void startAndEnter(Scenario& run) {
  run.driver.start(run.library);
  run.state.enter(run.library);
}

void waitDelay(const Scenario& run) { std::this_thread::sleep_for(run.delay); }

void exitFromMain(Scenario& run) {
  startAndEnter(run);
  waitDelay(run);
  keepLoaded(std::move(run.library));
}

[[noreturn]] void exitFromHostThread(Scenario& run) {
  startAndEnter(run);
  waitDelay(run);
  std::thread([] { std::exit(0); }).detach();
  try {
    for (;;) {
      if (run.state.busy != nullptr)
        run.state.busy(run.library);
      else
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  } catch (const StepFailed& failed) {
    std::fprintf(stderr, "while another thread exits: %s\n", failed.what());
    _exit(1);
  }
}

void unloadWithoutShutdown(Scenario& run) {
  startAndEnter(run);
  waitDelay(run);
  unload(run.library);
}

void reopen(Scenario& run) {
  startAndEnter(run);
  waitDelay(run);
  const bool stayed = [&] {
    unload(run.library);
    return platform::DynamicLibrary::findLoaded(run.path).has_value();
  }();
  run.library = load(run.path);
  // A library that stays mapped is the image the host left running: shut it down
  // before starting it again. One that went is loaded afresh.
  if (stayed) run.driver.stop(run.library);
  startAndEnter(run);
  run.driver.stop(run.library);
  unload(run.library);
}

void restart(Scenario& run) {
  for (int round = 0; round < 2; ++round) {
    startAndEnter(run);
    run.driver.stop(run.library);
  }
  unload(run.library);
}

void callbacksGone(Scenario& run) {
  require(run.state.quiescent, std::string("state ") + run.state.name + " is not quiescent");
  startAndEnter(run);
  closeHostCallbacks();
  keepLoaded(std::move(run.library));
}

void shutdownCallbacksGone(Scenario& run) {
  startAndEnter(run);
  run.driver.stop(run.library);
  closeHostCallbacks();
  keepLoaded(std::move(run.library));
}

struct Ending {
  std::string_view name;
  void (*run)(Scenario& run);
  bool opensslFirst = false;
};

constexpr std::array<Ending, 8> kEndings{{{"exit", exitFromMain},
                                          {"exit_thread", exitFromHostThread},
                                          {"unload", unloadWithoutShutdown},
                                          {"reopen", reopen},
                                          {"restart", restart},
                                          {"callbacks_gone", callbacksGone},
                                          {"shutdown_callbacks_gone", shutdownCallbacksGone},
                                          {"openssl_first", exitFromMain, true}}};

const LibraryState& findState(const LibraryDriver& driver, std::string_view name) {
  for (const LibraryState& state : driver.states)
    if (name == state.name) return state;
  throw StepFailed("driver " + std::string(driver.name) + " has no state " + std::string(name));
}

const Ending& findEnding(std::string_view name) {
  for (const Ending& ending : kEndings)
    if (ending.name == name) return ending;
  throw StepFailed("no ending " + std::string(name));
}

int run(const LibraryDriver& driver, std::string_view stateName, std::string_view endingName, int delayMs,
        const std::string& path) {
  const LibraryState& state = findState(driver, stateName);
  const Ending& ending = findEnding(endingName);
  if (ending.opensslFirst) require(OPENSSL_init_ssl(0, nullptr) == 1, "OPENSSL_init_ssl failed");
  if (driver.prepare != nullptr) driver.prepare();
  openHostCallbacks(testkit::builtPath(LIFECYCLE_CALLBACKS));
  Scenario scenario{driver, state, std::chrono::milliseconds(delayMs), path, load(path)};
  ending.run(scenario);
  return 0;
}

void list() {
  for (const LibraryDriver* driver : allDrivers())
    for (const LibraryState& state : driver->states)
      std::printf("%s %s %s\n", driver->name, state.name, state.quiescent ? "quiescent" : "racing");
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
  if (argc == 2 && std::string_view(argv[1]) == "--list") {
    lifecycle::list();
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--images") {
    lifecycle::bigImage(lifecycle::ImageFormat::Jpeg);
    lifecycle::bigImage(lifecycle::ImageFormat::Png);
    return 0;
  }
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s <driver> <state> <ending> <delay-ms> <library path>\n       %s --list\n",
                 argv[0], argv[0]);
    return 2;
  }
  const lifecycle::LibraryDriver* driver = lifecycle::findDriver(argv[1]);
  if (driver == nullptr) {
    std::fprintf(stderr, "no driver named %s\n", argv[1]);
    return 2;
  }
  try {
    return lifecycle::run(*driver, argv[2], argv[3], std::atoi(argv[4]), argv[5]);
  } catch (const lifecycle::StepFailed& failed) {
    std::fprintf(stderr, "%s %s %s: %s\n", argv[1], argv[2], argv[3], failed.what());
    return 1;
  }
}
