// The profiler link's queue: at most 32 messages wait for a peer, and after a peer
// connects they go out oldest first, one per serviced block.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "direct_renderer/room_parameters.h"
#include "flat_api/profiler_link.h"
#include "support/free_port.h"

namespace {

TEST(ProfilerQueue, ThirtyTwoWaitAndDrainOnePerBlock) {
  KyxHQ::ProfilerLink link;
  link.port = freeUdpPort();
  link.enable(true);
  ASSERT_TRUE(link.enabled);
  EXPECT_EQ(link.pendingCount(), 2u);  // ids 2 and 3; the patch part 0 equals what was "sent"
  for (int i = 0; i < 40; ++i) EXPECT_EQ(link.send(100 + i, float(i)), 2000);
  EXPECT_EQ(link.pendingCount(), 32u);  // the 33rd and later are dropped

  ASSERT_EQ(enet_initialize(), 0);
  ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
  ASSERT_NE(client, nullptr);
  ENetAddress address{};
  enet_address_set_host(&address, "127.0.0.1");
  address.port = link.port;
  ASSERT_NE(enet_host_connect(client, &address, 2, 0), nullptr);
  KyxHQ::RoomParameters room;
  std::vector<std::string> received;
  std::size_t largestDrain = 0;
  for (int round = 0; round < 3000 && (received.size() < 40 || link.pendingCount() > 0); ++round) {
    const std::size_t pendingBefore = link.pendingCount();
    const bool wasConnected = link.connected;
    link.service(false, false, room);
    if (wasConnected) largestDrain = std::max(largestDrain, pendingBefore - link.pendingCount());
    ENetEvent event;
    while (enet_host_service(client, &event, 1) > 0) {
      if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
      received.emplace_back(reinterpret_cast<const char*>(event.packet->data));
      enet_packet_destroy(event.packet);
    }
  }
  EXPECT_EQ(link.pendingCount(), 0u);
  EXPECT_EQ(largestDrain, 1u);  // one queued message per block
  // Of the forty, the first 30 found room beside the two version parts.
  bool sawLast = false, sawDropped = false;
  for (const std::string& m : received) {
    sawLast = sawLast || m == "129:29.000000";
    sawDropped = sawDropped || m == "130:30.000000";
  }
  EXPECT_TRUE(sawLast);
  EXPECT_FALSE(sawDropped);
  enet_host_destroy(client);
  enet_deinitialize();
  link.enable(false);
}

}  // namespace
