/*
 * Runs an ENet client against the profiler of a context in the same process and checks the text
 * messages that arrive. The port is set before the profiler is enabled, and the client then
 * connects over loopback. Rendering and client service alternate on one thread until enough
 * messages have come in or the rounds run out.
 */
#include <enet/enet.h>

#include <set>
#include <string>

#include "flat_fixture.h"
#include "support/free_port.h"

namespace {

using ProfilerApi = FlatApi;

TEST_F(ProfilerApi, AClientOnLoopbackReceivesTheVersionRoomAndLoad) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  // 70000 does not fit in a 16-bit port number, whose largest value is 65535.
  EXPECT_EQ(FLAT(kyxAudio_SetProfilerPort)(context, 70000), 2001);
  EXPECT_EQ(FLAT(kyxAudio_SetProfilerEnabled)(nullptr, 1), 2000);
  const uint16_t port = freeUdpPort();
  ASSERT_EQ(FLAT(kyxAudio_SetProfilerPort)(context, port), 0);
  ASSERT_EQ(FLAT(kyxAudio_SetProfilerEnabled)(context, 1), 0);
  ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, 0, 0, -1), 0);

  ASSERT_EQ(enet_initialize(), 0);
  ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
  ASSERT_NE(client, nullptr);
  ENetAddress address{};
  enet_address_set_host(&address, "127.0.0.1");
  address.port = port;
  // This only starts the connection; the handshake finishes inside the service calls below, which
  // is why connected is checked separately.
  ASSERT_NE(enet_host_connect(client, &address, 2, 0), nullptr);

  auto spatialize = FLAT(kyxAudio_SpatializeMonoSourceLR);
  std::vector<float> left(256), right(256), input(256, 0.1f);
  uint32_t status = 0;
  std::vector<std::string> received;
  bool connected = false;
  // Bounded service loops: one engine block, then the client drains what came in.
  for (int round = 0; round < 4000 && received.size() < 20; ++round) {
    spatialize(context, 0, &status, left.data(), right.data(), input.data());
    ENetEvent event;
    // Waits at most one millisecond for an event, so a silent round costs little.
    while (enet_host_service(client, &event, 1) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        // The last byte is a terminating zero, checked below and left out of the string.
        received.emplace_back(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength - 1);
        EXPECT_EQ(event.packet->data[event.packet->dataLength - 1], 0);
        // A received packet belongs to the client, which has to free it.
        enet_packet_destroy(event.packet);
      }
    }
  }
  EXPECT_TRUE(connected);
  // A set, since neither the order nor repeated messages matter here.
  const std::set<std::string> got(received.begin(), received.end());
  for (const char* expected : {"2:1.000000", "3:91.000000", "26:5.000000", "27:8.000000", "28:3.000000",
                               "30:0.900000", "29:0.900000"})
    EXPECT_TRUE(got.count(expected)) << expected;
  bool load = false;
  // True only when the message begins with the prefix; the load value itself varies and is not
  // compared.
  for (const std::string& m : received) load = load || m.rfind("10:", 0) == 0;
  EXPECT_TRUE(load);  // the first measured call already reports the load
  enet_host_destroy(client);
  enet_deinitialize();
  EXPECT_EQ(FLAT(kyxAudio_SetProfilerEnabled)(context, 0), 0);
}

}  // namespace
