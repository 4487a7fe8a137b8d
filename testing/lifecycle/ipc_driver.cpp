// libZorvIpc: connected to the test service (started before the library is loaded, in
// a runtime directory of its own), then one of: connected and idle; one text sent and
// its echo received; host threads sending texts one call after another, each echoed
// back by the service while the call waits. The connection stays.
#include <array>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

#include "ZorvIpc.h"
#include "built_paths.h"
#include "library_driver.h"
#include "testkit/background_program.h"
#include "testkit/temp_dir.h"

namespace lifecycle {
namespace {

// The service and its runtime directory, for the whole process.
struct Service {
  testkit::TempDir runtime;
  std::optional<testkit::BackgroundProgram> program;
};

void startService() {
  static Service* service = new Service;
  setenv("XDG_RUNTIME_DIR", service->runtime.path().c_str(), 1);
  // It ends with the host however the host ends: it watches the process that started
  // it (a host that ends with _exit or a signal destroys nothing).
  auto started = testkit::BackgroundProgram::start({testkit::builtPath(LIFECYCLE_IPC_SERVICE)});
  require(started.has_value(), "cannot start the test service");
  service->program.emplace(std::move(*started));
  require(service->program->readLine(std::chrono::seconds(5)) == "ready", "the test service is not ready");
}

std::int32_t reply(const platform::DynamicLibrary& library) {
  ZorvIpcString text = nullptr;
  std::int32_t event = 0;
  const std::int32_t kind = exportOf<decltype(&ZorvIpc_GetReply)>(library, "ZorvIpc_GetReply")(&text, &event);
  exportOf<decltype(&ZorvIpc_FreeReplyMessage)>(library, "ZorvIpc_FreeReplyMessage")(text);
  return kind;
}

// Takes every pending reply, as a host's frame does.
void takeReplies(const platform::DynamicLibrary& library) {
  while (reply(library) > ZorvIpc_ReplyNone) {
  }
}

void start(const platform::DynamicLibrary& library) {
  require(exportOf<decltype(&ZorvIpc_Connect)>(library, "ZorvIpc_Connect")(), "ZorvIpc_Connect failed");
}

void enterIdleConnected(const platform::DynamicLibrary&) {}

void enterEchoReceived(const platform::DynamicLibrary& library) {
  exportOf<decltype(&ZorvIpc_Send)>(library, "ZorvIpc_Send")("hello from the lifecycle host");
  require(pollUntil([&] { return reply(library) == ZorvIpc_ReplyText; }), "no echo from the service");
}

// The host's sending threads, until its shut-down stops them (never destroyed: a thread
// object destroyed while its thread runs ends the process).
struct Senders {
  std::atomic<bool> sending{false};
  std::atomic<int> calls{0};
  std::array<std::thread, 3> threads;
};
Senders* const senders = new Senders;

void enterCallsInFlight(const platform::DynamicLibrary& library) {
  const auto send = exportOf<decltype(&ZorvIpc_Send)>(library, "ZorvIpc_Send");
  senders->sending = true;
  for (std::thread& thread : senders->threads) {
    thread = std::thread([send] {
      while (senders->sending.load()) {
        send("a call in flight");
        senders->calls.fetch_add(1);
      }
    });
  }
  const int before = senders->calls.load();
  require(pollUntil([&] { return senders->calls.load() > before + 3; }), "the calls do not go through");
}

void stop(const platform::DynamicLibrary& library) {
  senders->sending = false;
  for (std::thread& thread : senders->threads)
    if (thread.joinable()) thread.join();
  exportOf<decltype(&ZorvIpc_Disconnect)>(library, "ZorvIpc_Disconnect")();
  require(pollUntil([&] { return reply(library) == ZorvIpc_ReplyClosed; }), "the close was never reported");
  takeReplies(library);
  exportOf<decltype(&ZorvIpc_Destroy)>(library, "ZorvIpc_Destroy")();
}

constexpr LibraryState kStates[]{{"idle_connected", true, enterIdleConnected, takeReplies},
                                 {"echo_received", true, enterEchoReceived, takeReplies},
                                 {"calls_in_flight", false, enterCallsInFlight, takeReplies}};

}  // namespace

extern const LibraryDriver kIpcDriver{"ipc", startService, start, kStates, stop};

}  // namespace lifecycle
