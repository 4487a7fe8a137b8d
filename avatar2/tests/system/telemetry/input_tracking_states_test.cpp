/*
 * Asks the telemetry query which tracking inputs are active for an entity, using a real input
 * facet and real entities. A provider is set on a component, the input is updated, and the query
 * is then made by entity id.
 */
#include "system/telemetry/input_tracking_states.h"

#include <gtest/gtest.h>

#include "entity_fixture.h"
#include "core/object.h"
#include "pose_host.h"
#include "tracking/input/input.h"
#include "tracking/input/pose_provider_component.h"

namespace {

// The query over the real input facet and entity module.
class InputTrackingStates : public EntityFixture {
 protected:
  InputTrackingStates() { object::initializeObjectRegistry(); }
  // Entities go first, while the object registry is still up; input and host are members and
  // outlive this body.
  ~InputTrackingStates() override {
    for (avatar::Entity* entity : liveEntities()) entity->destroy();
    object::shutdownObjectRegistry();
  }

  input::Input input;
  PoseHost host;
  // Built from input, so it has to be declared after it.
  avatar::telemetry::TrackingStatesQuery query = avatar::telemetry::inputTrackingStates(input);
};

TEST_F(InputTrackingStates, AnEntityReportsItsActiveProviders) {
  avatar::Entity& entity = create(0);
  const kyxAvatar2FacePoseProvider_ face{&host, &PoseHost::face};
  input.componentOf<input::FacePoseComponent>(entity).setProvider(&face);
  input.update(0.016f);

  const auto states = query(entity.id());
  ASSERT_TRUE(states.has_value());
  EXPECT_TRUE(states->face);
  EXPECT_FALSE(states->eye);
  EXPECT_FALSE(states->body);
}

TEST_F(InputTrackingStates, AMissingEntityReportsNoneActive) {
  const kyxAvatar2EntityId gone = create(0).id();
  avatar::Entity::find(gone)->destroy();
  const auto states = query(gone);
  // A destroyed entity still gets an answer, with all states false, rather than an empty optional.
  ASSERT_TRUE(states.has_value());
  EXPECT_FALSE(states->face || states->eye || states->body);
}

}  // namespace
