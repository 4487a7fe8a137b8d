#include "service_rings.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "connection/handshake.h"

namespace zorv_test {
namespace {

constexpr std::size_t kSectionBytes = static_cast<std::size_t>(IPC::kRingSize) * 4 * IPC::kChannelCount;

std::unique_ptr<platform::Event> adopt(int descriptor) {
  if (descriptor < 0) return nullptr;
  return std::make_unique<platform::Event>(platform::Event::Adopt{descriptor}, platform::Event::Reset::Automatic);
}

// The ring that plays each role, by the side that made the section.
std::array<IPC::RingCommon*, 4> byRing(ServiceRings::Channel& channel, bool creator) {
  if (creator) return {&channel.callsOut, &channel.repliesOut, &channel.callsIn, &channel.repliesIn};
  return {&channel.callsIn, &channel.repliesIn, &channel.callsOut, &channel.repliesOut};
}

}  // namespace

ServiceRings::~ServiceRings() {
  if (section) munmap(section, sectionSize);
  if (sectionDescriptor >= 0) close(sectionDescriptor);
}

std::uint8_t* ServiceRings::ringBase(std::int32_t channel, std::int32_t ring) const {
  return section + static_cast<std::size_t>(4 * channel + ring) * IPC::kRingSize;
}

std::unique_ptr<ServiceRings> ServiceRings::create(const ServiceOptions& options, IPC::HandleBlock& block,
                                                   std::vector<int>& handOver) {
  auto rings = std::make_unique<ServiceRings>();
  rings->creator = true;
  int descriptor = memfd_create("zorv test rings", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  std::size_t fileSize = options.shortSection ? kSectionBytes - 4096 : kSectionBytes;
  if (descriptor < 0 || ftruncate(descriptor, static_cast<off_t>(fileSize)) != 0) return nullptr;
  if (!options.unsealedSection) fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
  rings->sectionDescriptor = descriptor;
  rings->sectionSize = fileSize;
  void* base = mmap(nullptr, fileSize, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  if (base == MAP_FAILED) return nullptr;
  rings->section = static_cast<std::uint8_t*>(base);
  rings->disconnect = std::make_unique<platform::Event>();

  handOver.assign(IPC::kChannelCount * 8 + 2, -1);
  for (std::int32_t i = 0; i < IPC::kChannelCount; ++i) {
    auto roles = byRing(rings->channels[i], true);
    for (std::int32_t k = 0; k < 4; ++k) {
      auto data = std::make_unique<platform::Event>();
      auto space = std::make_unique<platform::Event>();
      std::int32_t at = i * 8 + IPC::dataHandleSlot(k);
      block.channels[i][IPC::dataHandleSlot(k)] = static_cast<std::uint64_t>(at);
      block.channels[i][IPC::dataHandleSlot(k) + 1] = static_cast<std::uint64_t>(at + 1);
      handOver[at] = data->nativeHandle();
      handOver[at + 1] = space->nativeHandle();
      // A short section is only ever handed over, never used here.
      std::int64_t size = options.shortSection ? IPC::kMinimumRingBytes : IPC::kRingSize;
      roles[k]->Init(std::move(space), std::move(data), rings->ringBase(i, k) , size);
    }
  }
  block.section = IPC::kChannelCount * 8;
  block.disconnectEvent = block.section + 1;
  handOver[block.section] = descriptor;
  handOver[block.disconnectEvent] = rings->disconnect->nativeHandle();
  block.creatorProcessId = static_cast<std::uint32_t>(getpid());
  block.channelCount = IPC::kChannelCount;
  block.ringSize = IPC::kRingSize;
  return rings;
}

std::unique_ptr<ServiceRings> ServiceRings::open(const IPC::HandleBlock& block, IPC::ReceivedDescriptors& received) {
  auto rings = std::make_unique<ServiceRings>();
  rings->disconnect = adopt(received.take(block.disconnectEvent));
  rings->sectionDescriptor = received.take(block.section);
  if (!rings->disconnect || rings->sectionDescriptor < 0) return nullptr;
  rings->sectionSize = kSectionBytes;
  void* base = mmap(nullptr, kSectionBytes, PROT_READ | PROT_WRITE, MAP_SHARED, rings->sectionDescriptor, 0);
  if (base == MAP_FAILED) return nullptr;
  rings->section = static_cast<std::uint8_t*>(base);
  for (std::int32_t i = 0; i < IPC::kChannelCount; ++i) {
    auto roles = byRing(rings->channels[i], false);
    for (std::int32_t k = 0; k < 4; ++k) {
      auto data = adopt(received.take(block.channels[i][IPC::dataHandleSlot(k)]));
      auto space = adopt(received.take(block.channels[i][IPC::dataHandleSlot(k) + 1]));
      if (!roles[k]->Init(std::move(space), std::move(data), rings->ringBase(i, k), IPC::kRingSize)) return nullptr;
    }
  }
  return rings;
}

}  // namespace zorv_test
