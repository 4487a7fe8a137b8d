/*
 * Sends engine values to one connected peer as small reliable ENet packets, and measures how much
 * of the elapsed time falls between paired timing calls. Engine values pass a change filter in
 * sendChanged and reach send, which transmits them at once or parks them in a ring until a peer
 * exists. service drives the rest once per block: it publishes the switches and the room, drains
 * the ring one message at a time and handles one network event, which is where a peer is adopted
 * or dropped. enable(true) has to come first, because the other calls return early while the link
 * is off.
 */
#include "flat_api/profiler_link.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "direct_renderer/room_parameters.h"
#include "flat_api/clock.h"

namespace KyxHQ {

namespace {

std::int64_t nowNanoseconds() {
  const std::int64_t counter = kyxa::readPerformanceCounter();
  const std::int64_t frequency = kyxa::readPerformanceFrequency();
  // Whole seconds and the remainder are converted separately so the product with a billion stays
  // in range. At 10,000,000 ticks per second, 25,000,003 ticks give 2,000,000,000 plus 500,000,300
  // ns.
  return counter / frequency * 1'000'000'000 + counter % frequency * 1'000'000'000 / frequency;
}

}  // namespace

void ProfilerLink::enable(bool on) {
  if (on == enabled) return;
  if (on) {
    enabled = true;
    enetStarted_ = enet_initialize() == 0;
    if (!enetStarted_) return;
    ENetAddress address{};
    if (enet_address_set_host(&address, "localhost") != 0) address.host = ENET_HOST_TO_NET_32(0x7f000001u);
    address.port = port;
    host_ = enet_host_create(&address, 32, 2, 0, 0);
    if (host_) sendVersion(1, 91, 0);
    return;
  }
  if (host_) {
    if (peer_) {
      enet_peer_disconnect(peer_, 0);
      ENetEvent event;
      // One service call gives the queued disconnect a chance to leave before the host is
      // destroyed. A received packet belongs to the caller, so it has to be freed here.
      if (enet_host_service(host_, &event, enet_uint32(serviceTimeout)) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
        enet_packet_destroy(event.packet);
    }
    enet_host_destroy(host_);
  }
  // Balances only a successful enet_initialize, and comes after the host is gone because the host
  // needs the library.
  if (enetStarted_) enet_deinitialize();
  host_ = nullptr;
  peer_ = nullptr;
  enetStarted_ = false;
  pendingOldest_ = pendingCount_ = 0;
  connected = false;
  enabled = false;
}

std::int32_t ProfilerLink::send(std::int32_t id, float value) {
  if (!enabled) return 0;
  if (connected && peer_) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%d:%f", id, double(value));
    // The extra byte carries the terminating null: id 11 with value 3 becomes "11:3.000000", 11
    // characters sent as 12 bytes.
    ENetPacket* packet = enet_packet_create(text, std::size_t(length) + 1, ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return 2000;
    // ENet owns the packet once it is queued; after a refusal it is still ours to destroy.
    if (enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(host_);
    return 0;
  }
  if (pendingCount_ < kPendingLimit) {
    // With the oldest at slot 30 and 5 waiting, the new message goes to (30 + 5) % 32 = 3. A full
    // ring keeps its contents and drops the new message.
    pending_[(pendingOldest_ + pendingCount_) % kPendingLimit] = {id, value};
    ++pendingCount_;
  }
  return 2000;
}

std::int32_t ProfilerLink::sendChanged(std::int32_t id, float value) {
  if (!enabled || id < 0 || id >= kParameterSlots) return 0;
  // NaN compares unequal to itself, so without this test it would be sent again on every call.
  if (std::isnan(value) || sent_[id] == value) return 0;
  sent_[id] = value;
  return send(id, value);
}

std::int32_t ProfilerLink::sendVersion(std::int32_t major, std::int32_t minor, std::int32_t patch) {
  std::int32_t result = sendChanged(kProfilerVersionMajor, float(major));
  const std::int32_t second = sendChanged(kProfilerVersionMinor, float(minor));
  const std::int32_t third = sendChanged(kProfilerVersionPatch, float(patch));
  return result ? result : second ? second : third;
}

std::int32_t ProfilerLink::sendRoom(const RoomParameters& room) {
  // Ids in sending order with the value each carries: extents, then the walls in
  // the order of the host's simple box-room record.
  const std::int32_t ids[] = {26, 27, 28, 30, 29, 31, 32, 34, 33};
  const float values[] = {room.dimensions[2],     room.dimensions[0],     room.dimensions[1],
                          room.wallReflection[0], room.wallReflection[1], room.wallReflection[2],
                          room.wallReflection[3], room.wallReflection[4], room.wallReflection[5]};
  for (int i = 0; i < 9; ++i) {
    const std::int32_t result = sendChanged(ids[i], values[i]);
    // A queued value returns 2000 and ends the loop, so without a peer one changed value is taken
    // per call. The next call finds it unchanged and moves on to the following one.
    if (result != 0) return result;
  }
  return 0;
}

std::int32_t ProfilerLink::service(bool reflections, bool reverb, const RoomParameters& room) {
  if (!enabled) return 0;
  sendChanged(kProfilerReflections, reflections ? 1.0f : 0.0f);
  sendChanged(kProfilerReverb, reverb ? 1.0f : 0.0f);
  sendRoom(room);
  if (connected && pendingCount_ > 0) {
    const Message& oldest = pending_[pendingOldest_];
    // The message leaves the ring only after send reports 0; otherwise it stays the oldest and is
    // tried again next block.
    if (send(oldest.id, oldest.value) == 0) {
      pendingOldest_ = (pendingOldest_ + 1) % kPendingLimit;
      --pendingCount_;
    }
  }
  if (!host_) return 0;
  ENetEvent event;
  if (enet_host_service(host_, &event, 0) <= 0) return 0;
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      peer_ = event.peer;
      connected = true;
      // The new peer knows nothing, so the filter's memory is cleared to let values through again.
      // The two voice counts are saved first because service does not supply them; the switches
      // and the room follow on the next call.
      const float voices = sent_[kProfilerVoiceCount], released = sent_[kProfilerReleasedVoiceCount];
      std::memset(sent_, 0, sizeof sent_);
      sendVersion(1, 91, 0);
      if (voices != 0) sendChanged(kProfilerVoiceCount, voices);
      if (released != 0) sendChanged(kProfilerReleasedVoiceCount, released);
      return 0;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
      connected = false;
      peer_ = nullptr;
      return 2000;
    case ENET_EVENT_TYPE_RECEIVE:
      enet_packet_destroy(event.packet);
      return 0;
    default:
      return 0;
  }
}

void ProfilerLink::beginTiming() {
  if (!enabled || !connected || timerDepth_ == std::int32_t(std::size(timerStack_))) return;
  timerStack_[timerDepth_++] = nowNanoseconds();
}

void ProfilerLink::endTiming() {
  if (!enabled || !connected || timerDepth_ == 0) return;
  const std::int64_t start = timerStack_[--timerDepth_];
  const std::int64_t now = nowNanoseconds();
  busyMilliseconds_ += float(double(now - start) / 1e6);
  if (double(now - lastReport_) / 1e6 >= double(reportInterval)) {
    const double microseconds = double(now - lastReport_) / 1e3;
    // Milliseconds over microseconds times about 100,000 yields a percentage: 50 ms busy in a
    // 500,000 microsecond window reports roughly 10.
    send(kProfilerCpuLoad, float(99999.99 * double(busyMilliseconds_) / microseconds));
    lastReport_ = now;
    busyMilliseconds_ = 0;
  }
}

}  // namespace KyxHQ
