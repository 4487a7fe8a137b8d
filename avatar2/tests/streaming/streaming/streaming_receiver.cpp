// The receiving process of the two-process streaming test. It loads libkyxavatar2 (the
// path is its one argument) as a host does, makes a receiving entity with the default
// animation packages and the default model when the first bytes arrive, and answers
// every request of standard input on standard output.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "../../support/initialize_info.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "receiver_protocol.h"

namespace {

// A pipe may deliver fewer bytes than asked for, so this loops until the size is met. End of input
// and errors both give false. Size zero succeeds without reading, which requests without bytes
// rely on.
bool readAll(void* data, std::size_t size) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = read(STDIN_FILENO, at, size);
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Loops for the same reason: one write may take only part of the data.
bool writeAll(int fd, const void* data, std::size_t size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = write(fd, at, size);
    if (put <= 0) return false;
    at += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

template <typename F>
F symbol(void* library, const char* name) {
  void* found = dlsym(library, name);
  if (found == nullptr) std::fprintf(stderr, "receiver: no %s\n", name);
  return reinterpret_cast<F>(found);
}

// decltype does not evaluate its operand, so the type comes from the header while the program
// needs no link to the library.
#define RECEIVER_EXPORT(library, name) symbol<decltype(&name)>(library, #name)

// Filled by the resource callback and emptied after each update in the main loop.
std::vector<kyxAvatar2ResourceId> loadedResources;

void onResource(const kyxAvatar2ResourceNotice* notice, void*) {
  if (notice->status == 1) loadedResources.push_back(notice->resourceId);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // Replies keep the pipe to themselves; whatever the runtime prints goes to the error stream.
  const int replies = dup(STDOUT_FILENO);
  // Must follow the dup above: from here on descriptor 1 is the error stream and the pipe is
  // reached through `replies`.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "receiver: %s\n", dlerror());
    return 1;
  }
  kyxAvatar2InitializeInfo info = test_support::initializeInfo(1);
  info.resourceCallback = &onResource;
  if (RECEIVER_EXPORT(library, kyxAvatar2_Initialize)(&info) != kyxAvatar2Result_Success) return 1;
  auto runTask = RECEIVER_EXPORT(library, kyxAvatar2_RunTask);
  auto update = RECEIVER_EXPORT(library, kyxAvatar2_Update);
  auto feed = RECEIVER_EXPORT(library, kyxAvatar2Streaming_DeserializeRecording);
  auto playbackState = RECEIVER_EXPORT(library, kyxAvatar2Streaming_GetPlaybackState);
  auto getPrimitive = RECEIVER_EXPORT(library, kyxAvatar2Render_GetPrimitiveRenderStateByIndex);
  auto readyToRender = RECEIVER_EXPORT(library, kyxAvatar2Asset_ResourceReadyToRender);

  // Zero means no entity yet; it is made once, by the first request that carries bytes.
  kyxAvatar2EntityId receiver = 0;
  streaming_test::ReceiverRequest request{};
  std::vector<std::uint8_t> bytes;
  while (readAll(&request, sizeof request)) {
    bytes.resize(request.bytes);
    if (!readAll(bytes.data(), bytes.size())) break;
    // The two -1 results stand for calls not made: feeding without bytes, or asking for the
    // playback state without an entity.
    streaming_test::ReceiverReply reply{-1, -1, {}, 0, {}};
    if (!bytes.empty() && receiver == 0) {
      kyxAvatar2EntityCreateInfo create = streaming_test::drawnAvatar();
      if (RECEIVER_EXPORT(library, kyxAvatar2Entity_Create)(&create, &receiver) != kyxAvatar2Result_Success ||
          RECEIVER_EXPORT(library, kyxAvatar2Streaming_PlaybackStart)(receiver) != kyxAvatar2Result_Success)
        return 1;
    }
    // Fed before tasks and update run, so the first bytes meet an entity whose packages have not
    // been loaded yet.
    if (!bytes.empty()) reply.fed = feed(receiver, bytes.data(), bytes.size());
    // Works through the tasks until the result is neither success nor pending, so that loading
    // moves on before the update.
    for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = runTask()) {
    }
    if (update(request.seconds) != kyxAvatar2Result_Success) return 1;
    // Each resource is reported ready once, since the list is cleared right after.
    for (kyxAvatar2ResourceId id : loadedResources) readyToRender(id);
    loadedResources.clear();
    if (receiver != 0) {
      reply.shown = playbackState(receiver, &reply.state);
      reply.jointCount = streaming_test::drawnJoints(getPrimitive, receiver, reply.joints);
    }
    if (!writeAll(replies, &reply, sizeof reply)) break;
  }
  // Reached when the sender closes its end of the pipe. Shutdown has to come before dlclose, which
  // may unmap the code it runs.
  RECEIVER_EXPORT(library, kyxAvatar2_Shutdown)();
  dlclose(library);
  return 0;
}
