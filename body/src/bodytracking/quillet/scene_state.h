// What the hand-pose synthesis knows of the current frame: the scene time, a copy of the
// input frame, the shoulder anchors and, per hand, one candidate pose per pose source.
#pragma once

#include "quillet/input_frame.h"
#include "quillet/tracking_categorization.h"

#include <cstdint>

namespace quillet {

inline constexpr int kSlotCount = 5;  // pose sources 0-4; source 5 (none) has no slot

struct PoseSlot {
  bool filled = false;
  Pose pose{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
};

class SceneState : public CategorizationScene {
 public:
  // False for a source above 4.
  bool setSlot(int64_t source, int hand, bool filled, const Pose& pose);
  const PoseSlot* getSlot(int64_t source, int hand) const;

  double time() const override { return sceneTime; }
  bool headValid() const override { return frame.headValid != 0; }
  bool hasLastGoodPose(int hand) const override { return slots[hand][kLastGoodSource].filled; }
  // From the input-derived pose when there is one, else from the hand-sphere centre.
  float distanceToShoulder(int hand) const override;

  double sceneTime = 0.0;
  InputFrame frame;
  float shoulderAnchors[2][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  PoseSlot slots[2][kSlotCount];
};

}  // namespace quillet
