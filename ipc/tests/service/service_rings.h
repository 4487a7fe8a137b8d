#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/event.h"
#include "rings/ring_reader.h"
#include "rings/ring_writer.h"
#include "service_options.h"
#include "transport/handle_block.h"
#include "transport/received_descriptors.h"

namespace zorv_test {

// The service's ends of the connection's rings: made here and handed over, or taken
// from the client's request.
struct ServiceRings {
  struct Channel {
    IPC::RingReader callsIn;    // the client's calls
    IPC::RingWriter repliesOut;
    IPC::RingWriter callsOut;   // "toClient" calls
    IPC::RingReader repliesIn;
    std::uint32_t sentCalls = 0;
  };

  ~ServiceRings();

  // Section and events made here; block and handOver describe them for the reply.
  static std::unique_ptr<ServiceRings> create(const ServiceOptions& options, IPC::HandleBlock& block,
                                              std::vector<int>& handOver);
  static std::unique_ptr<ServiceRings> open(const IPC::HandleBlock& block, IPC::ReceivedDescriptors& received);

  std::uint8_t* ringBase(std::int32_t channel, std::int32_t ring) const;

  std::uint8_t* section = nullptr;
  std::size_t sectionSize = 0;
  int sectionDescriptor = -1;
  bool creator = false;
  std::unique_ptr<platform::Event> disconnect;
  std::array<Channel, 3> channels;
};

}  // namespace zorv_test
