// libZorvIpc: connected to the test service (started before the library is loaded, in
// a runtime directory of its own), one text sent and its echo received; the connection
// stays.
#include <cstdlib>
#include <memory>
#include <optional>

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
  static Service service;
  setenv("XDG_RUNTIME_DIR", service.runtime.path().c_str(), 1);
  // It ends with the host however the host ends (a host that ends with _exit or a
  // signal destroys nothing).
  auto started = testkit::BackgroundProgram::start(
      {"setpriv", "--pdeathsig", "KILL", testkit::builtPath(LIFECYCLE_IPC_SERVICE)});
  require(started.has_value(), "cannot start the test service");
  service.program.emplace(std::move(*started));
  require(service.program->readLine(std::chrono::seconds(5)) == "ready", "the test service is not ready");
}

std::int32_t reply(const platform::DynamicLibrary& library) {
  ZorvIpcString text = nullptr;
  std::int32_t event = 0;
  const std::int32_t kind = exportOf<decltype(&ZorvIpc_GetReply)>(library, "ZorvIpc_GetReply")(&text, &event);
  exportOf<decltype(&ZorvIpc_FreeReplyMessage)>(library, "ZorvIpc_FreeReplyMessage")(text);
  return kind;
}

void start(const platform::DynamicLibrary& library) {
  require(exportOf<decltype(&ZorvIpc_Connect)>(library, "ZorvIpc_Connect")(), "ZorvIpc_Connect failed");
}

void enterEchoReceived(const platform::DynamicLibrary& library) {
  exportOf<decltype(&ZorvIpc_Send)>(library, "ZorvIpc_Send")("hello from the lifecycle host");
  require(pollUntil([&] { return reply(library) == ZorvIpc_ReplyText; }), "no echo from the service");
}

void stop(const platform::DynamicLibrary& library) {
  exportOf<decltype(&ZorvIpc_Disconnect)>(library, "ZorvIpc_Disconnect")();
  require(pollUntil([&] { return reply(library) == ZorvIpc_ReplyClosed; }), "the close was never reported");
  exportOf<decltype(&ZorvIpc_Destroy)>(library, "ZorvIpc_Destroy")();
}

constexpr LibraryState kStates[]{{"echo_received", true, enterEchoReceived}};

}  // namespace

extern const LibraryDriver kIpcDriver{"ipc", startService, start, kStates, stop};

}  // namespace lifecycle
