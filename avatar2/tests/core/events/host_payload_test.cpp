/*
 * Checks how an event's payload is handed to the host as raw bytes with a pair of type numbers.
 * Values sent under the experimental payload type are written out as floats and compared one by
 * one, while a dyno value is viewed in place inside the event. Payloads that fit neither case give
 * a null view of size zero but keep their type number. The fixture starts the dyno domain before
 * the event system and stops them in reverse.
 */
#include "core/events/host_payload_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "core/math/transform.h"
#include "running_events.h"

namespace {

using events::Event;

// The view's size must be a multiple of four, because the vector is sized in whole floats while
// memcpy copies the full byte count.
std::vector<float> floatsOf(const kyxAvatar2EventPayloadView& view) {
  std::vector<float> floats(view.size / sizeof(float));
  std::memcpy(floats.data(), view.data, view.size);
  return floats;
}

class HostPayloadTest : public RunningEvents {};

TEST_F(HostPayloadTest, RuntimeValuesAreWrittenOutWithTheirOwnTypeNumbers) {
  math::Transform transform;
  transform.rotation = glm::quat(0.5f, 0.1f, 0.2f, 0.3f);  // w first
  transform.translation = {1, 2, 3, 1};
  transform.scale = {4, 5, 6, 1};
  glm::mat4 matrix(0.0f);
  // glm indexes column first, so i = 6 lands in column 1, row 2, and the expected floats 0 to 15
  // are in column order.
  for (int i = 0; i < 16; ++i) matrix[i / 4][i % 4] = static_cast<float>(i);
  std::vector<float> sixteen(16);
  for (int i = 0; i < 16; ++i) sixteen[i] = static_cast<float>(i);

  struct Case {
    const char* what;
    std::any value;
    std::uint32_t typeNumber;
    std::vector<float> floats;
  };
  // The quaternion is built w first but written x, y, z, w. The transform drops the w of
  // translation and scale, which leaves 3 + 4 + 3 = 10 floats.
  const Case cases[] = {
      {"vector2", glm::vec2(1, 2), 1, {1, 2}},
      {"vector3", glm::vec3(1, 2, 3), 2, {1, 2, 3}},
      {"vector4", glm::vec4(1, 2, 3, 4), 3, {1, 2, 3, 4}},
      {"quaternion", glm::quat(0.5f, 0.1f, 0.2f, 0.3f), 4, {0.1f, 0.2f, 0.3f, 0.5f}},
      {"transform", transform, 5, {1, 2, 3, 0.1f, 0.2f, 0.3f, 0.5f, 4, 5, 6}},
      {"matrix", matrix, 6, sixteen},
  };
  for (const Case& c : cases) {
    const Event event(1, kExperimental, c.value);
    const events::HostPayload payload(event);
    EXPECT_EQ(payload.payloadId().typeId, c.typeNumber) << c.what;
    EXPECT_EQ(payload.payloadId().systemId, 4u) << c.what;
    EXPECT_EQ(floatsOf(payload.view()), c.floats) << c.what;
  }
}

TEST_F(HostPayloadTest, DynoValuesAreViewedInTheEventAndOthersAreEmpty) {
  const Event number(1, kFloat, 2.5f);
  const events::HostPayload floatPayload(number);
  EXPECT_EQ(floatPayload.payloadId().typeId, 12u);
  // Equal addresses prove that nothing was copied, so the event has to outlive the view.
  EXPECT_EQ(floatPayload.view().data, std::any_cast<float>(&number.payload));
  EXPECT_EQ(floatPayload.view().size, 4u);

  struct Case {
    const char* what;
    Event event;
  };
  // The literal 2.5 is a double, so an event declared as kFloat holds no float to view.
  const Case empty[] = {
      {"text of the runtime's system", Event(1, kExperimental, std::string("text"))},
      {"dyno id holding another type", Event(1, kFloat, 2.5)},
      {"type number beyond the domain", Event(1, {dyno::TypeID{900}, dyno::SystemId::Dyno}, 2.5f)},
      {"payload of another system", Event(1, {dyno::TypeID::Float, dyno::SystemId::Math}, 2.5f)},
  };
  for (const Case& c : empty) {
    const events::HostPayload payload(c.event);
    EXPECT_EQ(payload.view().data, nullptr) << c.what;
    EXPECT_EQ(payload.view().size, 0u) << c.what;
    EXPECT_EQ(payload.payloadId().typeId, static_cast<std::uint32_t>(c.event.payloadTypeId.typeId)) << c.what;
  }
  // The event API's subscriptions convert dyno payloads only.
  EXPECT_EQ(events::dynoPayloadView(Event(1, kExperimental, glm::vec3(1, 2, 3))).data, nullptr);
  EXPECT_EQ(events::dynoPayloadView(number).size, 4u);
}

}  // namespace
