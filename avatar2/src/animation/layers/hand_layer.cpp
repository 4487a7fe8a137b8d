/*
 * Drives hand animation from controller input purely by changing layer weights. HandLayer steps
 * its Hand children while the owner is alive; each Hand reads its side's input, swaps the clip
 * layers of the current controller type in or out of its child list, then sets the weights. The
 * swap has to come first, because it also creates the layers that the weights are written to. Both
 * hands share one clip table.
 */
#include "animation/layers/hand_layer.h"

#include <cmath>

#include "animation/layers/clip_layer.h"
#include "animation/layers/stick_direction_weights.h"
#include "core/object.h"
#include "entities/entity.h"

namespace animation {
namespace {

constexpr std::uint32_t kButton01 = 0x1;
constexpr std::uint32_t kButton02 = 0x2;
constexpr std::uint32_t kButton03 = 0x4;
constexpr std::uint32_t kStickPress = 0x8;
constexpr std::uint32_t kTouchButton01 = 0x1;
constexpr std::uint32_t kTouchButton02 = 0x2;
constexpr std::uint32_t kTouchStick = 0x4;
constexpr std::uint32_t kTouchCapsense = 0x8;
constexpr std::uint32_t kTouchTrigger = 0x10;
constexpr std::uint32_t kTouchIndexPose = 0x40;
constexpr std::uint32_t kTouchThumbPose = 0x80;
constexpr float kStickDeadZone = 0.01f;
constexpr float kPoseLayerRate = 0.5f;

// True only when all the given bits are set: flags 0x1 fail against 0x3, while flags 0x7 pass.
bool has(std::uint32_t flags, std::uint32_t bits) { return (flags & bits) == bits; }

std::shared_ptr<ClipLayer> clipLayer(std::int32_t order, const NamedClipRef& clip) {
  auto layer = std::make_shared<ClipLayer>(order);
  layer->setClip(clip);
  layer->setWeight(0.0f);
  return layer;
}

}  // namespace

HandLayer::HandLayer(avatar::Entity* owner, std::int32_t order, const HandClipTable& table)
    : HandLayer(owner, order, std::make_shared<const HandClipTable>(table)) {}

HandLayer::HandLayer(avatar::Entity* owner, std::int32_t order, std::shared_ptr<const HandClipTable> table)
    : CompositeLayer(order, 1), owner_(owner) {
  for (std::int32_t side = 0; side < kHandSideCount; ++side) {
    hands_[side] = std::make_shared<Hand>(owner, side, table);
    addChildLayer(hands_[side]);
  }
}

HandLayer::~HandLayer() = default;

void HandLayer::doStep(float dt) {
  if (owner_ != nullptr && object::Object::isAlive(static_cast<const object::Object*>(owner_))) children.step(dt);
}

HandLayer::Hand::Hand(avatar::Entity* owner, std::int32_t side, std::shared_ptr<const HandClipTable> table)
    : CompositeLayer(0, 1), owner_(owner), side_(side), table_(std::move(table)) {
  for (std::int32_t pose = 0; pose < kHandPoseCount; ++pose) {
    poseLayers_[pose] = clipLayer(0, (*table_)[handPoseIndex(side, pose)]);
    poseLayers_[pose]->setRate(kPoseLayerRate);
    addChildLayer(poseLayers_[pose]);
  }
}

const HandLayer::Hand::ControllerLayers& HandLayer::Hand::controllerLayers(std::int32_t type) const {
  ControllerLayers& layers = controllerLayers_[type];
  // A type's set is filled in one go, so its first entry tells whether it exists. For type 2, side
  // 1, clip 3 the table index is 22 + 96 + 24 + 3 = 145.
  if (layers[0]) return layers;
  // The neutral clip sits at order 1, so it is blended after the pose layers at 0 and before the
  // other clips at 2.
  for (std::int32_t clip = 0; clip < kControllerClipCount; ++clip)
    layers[clip] = clipLayer(clip == kClipNeutral ? 1 : 2, (*table_)[controllerClipIndex(type, side_, clip)]);
  return layers;
}

HandLayer::Hand::~Hand() {
  for (std::int32_t type = kControllerTypeCount - 1; type >= 0; --type) {
    for (auto& layer : controllerLayers_[type]) layer.reset();
  }
}

void HandLayer::Hand::noteState(StepNotes& notes) const {
  notes.note(this, sizeof(*this));
  // With no current type, applyInput writes no clip layer weight except that of the open pose.
  if (currentControllerType_ == -1) {
    notes.note(poseLayers_[kPoseOpen].get(), sizeof(ClipLayer));
    return;
  }
  for (const auto& layer : poseLayers_) notes.note(layer.get(), sizeof(ClipLayer));
  for (const auto& layer : controllerLayers_[currentControllerType_]) notes.note(layer.get(), sizeof(ClipLayer));
}

void HandLayer::Hand::doStep(float) {
  if (owner_ != nullptr) applyInput(readHandInput(*owner_, side_));
}

void HandLayer::Hand::switchControllerType(std::int32_t wanted) {
  if (wanted == currentControllerType_) return;
  if (currentControllerType_ != -1) {
    // The old layers leave the child list but stay in controllerLayers_, so a later return to this
    // type reuses them.
    for (const auto& layer : controllerLayers_[currentControllerType_]) removeChildLayer(layer.get());
  }
  currentControllerType_ = wanted;
  if (currentControllerType_ != -1) {
    for (const auto& layer : controllerLayers(currentControllerType_)) addChildLayer(layer);
  }
}

void HandLayer::Hand::applyInput(const HandInput& input) {
  const bool knownType = input.controllerType >= 0 && input.controllerType < kControllerTypeCount;
  // Runs before the early returns below, so that hiding the controller or changing to hand
  // tracking also takes its clips out of the child list. The range check keeps a type read from
  // the input record from indexing outside controllerLayers_.
  switchControllerType(!input.handInputDriven && input.controllerShown && knownType ? input.controllerType : -1);
  if (input.handInputDriven) {
    setWeight(0.0f);
    return;
  }
  if (currentControllerType_ == -1) {
    setWeight(0.0f);
    poseLayers_[kPoseOpen]->setWeight(1.0f);
    return;
  }
  auto& layers = controllerLayers_[currentControllerType_];
  const HandInput::Side& s = input.side;
  setWeight(1.0f);
  // The branches below only set the weights they need, so the values of the previous step must be
  // cleared first.
  for (const auto& layer : layers) layer->setWeight(0.0f);
  for (const auto& layer : poseLayers_) layer->setWeight(0.0f);
  layers[kClipNeutral]->setWeight(1.0f);
  // A squeeze of 0.3 gives the trigger clip weight 0.3; the resting clip is used only when there
  // is no squeeze.
  if (s.trigger > 0.0f) {
    layers[kClipTrigger]->setWeight(s.trigger);
  } else if (has(s.contacts, kTouchTrigger)) {
    layers[kClipTriggerRest]->setWeight(1.0f);
  }
  if (s.grip > 0.0f) layers[kClipGrip]->setWeight(s.grip);

  // One branch at most runs. The pair is tested before its single buttons because flags 0x3 also
  // satisfy has for 0x1, which would hide the pair clip. Presses outrank stick tilt, and tilt
  // outranks resting contacts.
  if (has(s.buttons, kButton01 | kButton02)) {
    layers[kClipBoth02And03]->setWeight(1.0f);
  } else if (has(s.buttons, kButton01)) {
    layers[kClipButton01]->setWeight(1.0f);
  } else if (has(s.buttons, kButton02)) {
    layers[kClipButton02]->setWeight(1.0f);
  } else if (has(s.buttons, kButton03)) {
    layers[kClipButton03]->setWeight(1.0f);
  } else if (has(s.buttons, kStickPress)) {
    layers[kClipStick]->setWeight(1.0f);
  } else if (std::abs(s.stickX) > kStickDeadZone || std::abs(s.stickY) > kStickDeadZone) {
    const auto weights = computeStickDirectionWeights(s.stickX, s.stickY);
    // d1 and d2 are offsets from kClipStickE, so the direction clips must stay consecutive in the
    // clip numbering.
    layers[kClipStickE + weights.d1]->setWeight(weights.w1);
    layers[kClipStickE + weights.d2]->setWeight(weights.w2);
  } else if (has(s.contacts, kTouchButton01 | kTouchButton02)) {
    layers[kClipBoth02And03Rest]->setWeight(1.0f);
  } else if (has(s.contacts, kTouchButton01)) {
    layers[kClipButton01Rest]->setWeight(1.0f);
  } else if (has(s.contacts, kTouchButton02)) {
    layers[kClipButton02Rest]->setWeight(1.0f);
  } else if (has(s.contacts, kTouchStick)) {
    layers[kClipStickRest]->setWeight(1.0f);
  } else if (has(s.contacts, kTouchCapsense)) {
    layers[kClipCapsense]->setWeight(1.0f);
  } else if (has(s.contacts, kTouchThumbPose)) {
    poseLayers_[kPoseThumb]->setWeight(1.0f);
  }
  // Kept outside the chain so that the index pose can combine with whichever thumb clip was
  // chosen.
  if (has(s.contacts, kTouchIndexPose)) poseLayers_[kPoseIndex]->setWeight(1.0f);
}

}  // namespace animation
