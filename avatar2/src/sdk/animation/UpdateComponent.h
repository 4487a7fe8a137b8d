#pragma once

#include "sdk/entity/Component.h"

namespace animation {

// The entity's animation layer stack and its per-frame evaluation.
class UpdateComponent : public entity::Component {
 public:
  explicit UpdateComponent(avatar::Entity& entity) : entity::Component(entity) {}

  // Options chosen at entity creation.
  void setAnalyticIk(bool on) { analyticIk_ = on; }
  bool analyticIk() const { return analyticIk_; }
  void setMood(bool on) { mood_ = on; }
  bool mood() const { return mood_; }
  void setConstraintSolverOption(bool on) { constraintSolverOption_ = on; }
  bool constraintSolverOption() const { return constraintSolverOption_; }

 private:
  bool analyticIk_ = false;
  bool mood_ = false;
  bool constraintSolverOption_ = false;
};

}  // namespace animation
