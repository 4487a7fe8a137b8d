/*
 * Declares the owner of the face's providers and of their merged result. The raw provider pointers
 * are set in the constructor and point at objects held by providers_, so the accessors can
 * dereference them as long as the face lives. Host input sets active_; update does not test it, so
 * that is left to the caller through isActive.
 */
#pragma once

#include <memory>
#include <vector>

#include "face/blend_provider.h"
#include "kyxAvatar.h"
#include "packets/pose_frame.h"

namespace kyxavatar {

class BlinkProvider;
class GazeProvider;
class LipSyncProvider;
class MicroExpressionProvider;
class PupilDilationProvider;

// The avatar's face: 29 action-unit weights from micro-expressions, lip sync, blinks,
// gaze and pupil dilation, the largest of them per index. Runs only once the host has
// driven it.
class ExpressiveFace {
 public:
  ExpressiveFace();
  ExpressiveFace(const ExpressiveFace&) = delete;
  ExpressiveFace& operator=(const ExpressiveFace&) = delete;
  ~ExpressiveFace();

  bool isActive() const { return active_; }
  const BlendShapeParams& update(float elapsed, const QuantizedTransform& bodyPose);
  void setWorldTransform(const AvatarTransform& transform);
  void setVisemes(std::uint32_t count, const float* values);
  // At most 64 weights.
  void overrideWeights(std::uint32_t count, const float* weights);
  void setOnsetSpeed(float value);
  void setFalloffSpeed(float value);
  void setVisemeMultiplier(float value);

  GazeProvider& gaze() { return *gaze_; }
  PupilDilationProvider& pupilDilation() { return *pupilDilation_; }
  LipSyncProvider& lipSync() { return *lipSync_; }
  BlinkProvider& blink() { return *blink_; }
  MicroExpressionProvider& microExpressions() { return *microExpressions_; }
  const ExpressionLibrary& library() const { return library_; }

 private:
  ActionUnitWeights combined_{};
  std::vector<std::unique_ptr<BlendProvider>> providers_;
  // The providers are built with a reference to this member, so a copied or moved face would leave
  // them tied to the old one.
  ExpressionLibrary library_;
  MicroExpressionProvider* microExpressions_ = nullptr;
  LipSyncProvider* lipSync_ = nullptr;
  BlinkProvider* blink_ = nullptr;
  GazeProvider* gaze_ = nullptr;
  PupilDilationProvider* pupilDilation_ = nullptr;
  // Keeps the last result; update returns a reference to it, so the next update or override
  // changes what the caller sees.
  BlendShapeParams output_{};
  bool active_ = false;
  // Set by overrideWeights and cleared by the next update.
  bool override_ = false;
};

}  // namespace kyxavatar
