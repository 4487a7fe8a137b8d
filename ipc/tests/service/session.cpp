#include "session.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "stream/stream.h"
#include "transport/close_event.h"

namespace zorv_test {
namespace {

using IPC::Stream;

// A string argument where it lies in the message, without copying it.
bool textInPlace(Stream& stream, std::string_view& text) {
  std::int64_t length = 0;
  if (!stream.Int64(length) || length < 0 || length > stream.capacity() - stream.position()) return false;
  const std::uint8_t* at = stream.Advance(static_cast<std::int32_t>(length));
  if (!at) return false;
  text = std::string_view(reinterpret_cast<const char*>(at), static_cast<std::size_t>(length));
  return true;
}

class Session {
 public:
  Session(ServiceRings& rings, int clientProcess, bool echo)
      : rings_(rings), clientProcess_(clientProcess), echo_(echo) {
    clientGone_.Reset();
    watcher_ = std::thread([this] { watchClient(); });
  }
  ~Session() {
    sessionOver_.set();
    watcher_.join();
  }

  SessionEnd run();

 private:
  // Sets clientGone_ once the client's process ends, so that no wait of the session
  // (for ring space, for a reply) outlives the client.
  void watchClient();
  void readCalls(std::int32_t channel);
  void drainReplies(std::int32_t channel);
  // false when the command ends the session
  bool handleCall(std::int32_t channel, std::uint8_t* message, std::size_t length, std::int32_t slots);
  void answer(std::int32_t channel, std::uint8_t kind);
  // Sends a "toClient" call; one that expects a reply waits for it, so the client
  // has run the call when this returns.
  void sendText(std::int32_t channel, std::string text, std::uint8_t kind = 0);
  void awaitReply(std::int32_t channel);
  // Writes a chunk as it stands at the ring's write index; from then on the ring's
  // writer is not used again, so the chunk stays as written.
  void writeRaw(std::int32_t channel, IPC::RingChunkHeader chunk, const std::uint8_t* payload = nullptr,
                std::size_t length = 0);

  ServiceRings& rings_;
  int clientProcess_;
  bool echo_;
  IPC::CloseEvent clientGone_;  // the service waits without a limit while the client lives
  platform::Event sessionOver_{platform::Event::Reset::Manual};
  std::thread watcher_;
  bool reading_ = true;
  bool ended_ = false;
  std::int32_t lastSlots_ = 0;
  std::optional<std::int32_t> rawWriteIndex_[3];
};

void Session::watchClient() {
  // A process that could not be watched (-1) is left out of the poll.
  pollfd entries[2] = {{clientProcess_, POLLIN, 0}, {sessionOver_.nativeHandle(), POLLIN, 0}};
  while (poll(entries, 2, -1) < 0 && errno == EINTR) {
  }
  if (entries[0].revents != 0) clientGone_.Set();
}

// Which of the client's ends the entries saw; false for neither.
bool clientEnded(const pollfd& process, const pollfd& disconnect, SessionEnd& end) {
  if (process.revents == 0 && disconnect.revents == 0) return false;
  end = process.revents != 0 ? SessionEnd::ClientProcess : SessionEnd::DisconnectEvent;
  return true;
}

SessionEnd Session::run() {
  SessionEnd end = SessionEnd::Command;
  while (!ended_) {
    std::vector<pollfd> entries;
    for (auto& channel : rings_.channels) {
      entries.push_back({channel.callsIn.dataEvent()->nativeHandle(), POLLIN, 0});
      entries.push_back({channel.repliesIn.dataEvent()->nativeHandle(), POLLIN, 0});
    }
    entries.push_back({clientProcess_, POLLIN, 0});
    entries.push_back({rings_.disconnect->nativeHandle(), POLLIN, 0});
    if (poll(entries.data(), entries.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return end;
    }
    if (clientEnded(entries[6], entries[7], end)) return end;
    for (std::int32_t i = 0; i < 3 && !ended_; ++i) {
      if (entries[2 * i].revents && reading_) {
        rings_.channels[i].callsIn.dataEvent()->reset();
        readCalls(i);
      }
      if (entries[2 * i + 1].revents) {
        rings_.channels[i].repliesIn.dataEvent()->reset();
        drainReplies(i);
      }
    }
    if (!reading_) {
      // Calls are left unread; only the close of the client ends the session now.
      pollfd ends[2] = {entries[6], entries[7]};
      while (poll(ends, 2, -1) < 0 && errno == EINTR) {
      }
      clientEnded(ends[0], ends[1], end);
      return end;
    }
  }
  return end;
}

void Session::readCalls(std::int32_t channel) {
  IPC::RingReader& reader = rings_.channels[channel].callsIn;
  const std::int32_t slots = reader.slotCount();
  for (;;) {
    std::int32_t before = reader.readIndex();
    std::uint8_t* message = nullptr;
    std::size_t length = 0;
    if (!reader.Read(message, length)) break;
    std::int32_t used = (reader.readIndex() - before + slots) % slots;
    if (!handleCall(channel, message, length, used) || !reading_) return;
  }
  reader.Release();
}

void Session::drainReplies(std::int32_t channel) {
  IPC::RingReader& reader = rings_.channels[channel].repliesIn;
  std::uint8_t* message = nullptr;
  std::size_t length = 0;
  while (reader.Read(message, length)) {
  }
  reader.Release();
}

void Session::answer(std::int32_t channel, std::uint8_t kind) {
  if (kind == 2) return;
  IPC::RingWriter& writer = rings_.channels[channel].repliesOut;
  Stream reply;
  if (!writer.Begin(reply, clientGone_)) return;
  std::uint8_t status = 1;
  std::uint64_t zero = 0;
  reply.Byte(status);
  reply.UInt64(zero);
  reply.UInt64(zero);
  writer.Commit(reply, clientGone_);
}

void Session::sendText(std::int32_t channel, std::string text, std::uint8_t kind) {
  auto& entry = rings_.channels[channel];
  IPC::CallName name("toClient");
  if (rawWriteIndex_[channel]) {
    std::uint8_t buffer[112];
    Stream call;
    call.Attach(buffer, sizeof(buffer), true);
    call.Byte(kind);
    call.Name(name);
    call.String(text);
    if (call.data() != buffer) return;  // raw texts are short
    auto length = static_cast<std::uint32_t>(call.position());
    writeRaw(channel, {1, entry.sentCalls++, 0, length}, buffer, length);
    return;
  }
  Stream call;
  if (!entry.callsOut.Begin(call, clientGone_)) return;
  call.Byte(kind);
  call.Name(name);
  call.String(text);
  if (!entry.callsOut.Commit(call, clientGone_)) return;
  ++entry.sentCalls;
  if (kind == 0) awaitReply(channel);
}

void Session::awaitReply(std::int32_t channel) {
  IPC::RingReader& reader = rings_.channels[channel].repliesIn;
  std::uint8_t* message = nullptr;
  std::size_t length = 0;
  while (!reader.Read(message, length)) {
    reader.Release();
    if (!clientGone_.Wait(*reader.dataEvent())) return;
  }
  reader.Release();
}

void Session::writeRaw(std::int32_t channel, IPC::RingChunkHeader chunk, const std::uint8_t* payload,
                       std::size_t length) {
  std::uint8_t* ring = rings_.ringBase(channel, rings_.creator ? 0 : 2);
  auto& writeIndex = *reinterpret_cast<std::int32_t*>(ring);
  std::optional<std::int32_t>& at = rawWriteIndex_[channel];
  if (!at) at = std::atomic_ref<std::int32_t>(writeIndex).load();
  std::memcpy(ring + 256 + 128 * *at, &chunk, sizeof(chunk));
  if (length > 0) std::memcpy(ring + 256 + 128 * *at + 16, payload, length);
  *at += std::max<std::int32_t>(1, static_cast<std::int32_t>(chunk.slotsUsed));
  std::atomic_ref<std::int32_t>(writeIndex).exchange(*at);
  rings_.channels[channel].callsOut.dataEvent()->set();
}

bool Session::handleCall(std::int32_t channel, std::uint8_t* message, std::size_t length, std::int32_t slots) {
  Stream incoming;
  incoming.Attach(message, static_cast<std::int32_t>(length), false);
  std::uint8_t kind = 0;
  IPC::CallName name;
  std::string_view text;
  if (!incoming.Byte(kind) || !incoming.Name(name) || !textInPlace(incoming, text) || name.view() != "toZorv") {
    answer(channel, kind);
    return true;
  }
  const std::int32_t previousSlots = lastSlots_;
  lastSlots_ = slots;
  // What the call asks for happens before its answer, so that the client has it by
  // the time its call returns.
  if (text == "!hang") {
    reading_ = false;
    return false;
  } else if (text == "!stop-reading") {
    reading_ = false;
  } else if (text == "!slots") {
    sendText(0, "slots " + std::to_string(previousSlots));
  } else if (text.starts_with("!kind2 ")) {
    sendText(0, std::string(text.substr(7)), 2);
  } else if (text == "!malformed") {
    writeRaw(0, {0, rings_.channels[0].sentCalls, 0, 10});
    sendText(2, "still here");
  } else if (text == "!bad-read-index") {
    IPC::RingReader& reader = rings_.channels[channel].callsIn;
    reader.Release();
    auto* readIndex = reinterpret_cast<std::int32_t*>(reader.header() + 128);
    std::atomic_ref<std::int32_t>(*readIndex).exchange(reader.slotCount() + 5);
    reader.spaceEvent()->set();
    reading_ = false;
  } else if (text == "!huge") {
    writeRaw(0, {1, rings_.channels[0].sentCalls, 0, 1u << 30});
  } else if (text == "!disconnect") {
    answer(channel, kind);
    rings_.disconnect->set();
    ended_ = true;
    return false;
  } else if (echo_) {
    sendText(0, std::string(text));
  }
  answer(channel, kind);
  return true;
}

}  // namespace

SessionEnd serveSession(ServiceRings& rings, int clientProcess, bool echo) {
  return Session(rings, clientProcess, echo).run();
}

const char* sessionEndName(SessionEnd end) {
  switch (end) {
    case SessionEnd::ClientProcess: return "client-process";
    case SessionEnd::DisconnectEvent: return "disconnect";
    case SessionEnd::Command: break;
  }
  return "command";
}

}  // namespace zorv_test
