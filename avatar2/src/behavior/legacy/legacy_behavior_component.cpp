/*
 * Joins one entity's gaze and blink models to the behaviour facet. Targets reach the gaze model
 * from the facet, as a full set at construction and as changes afterwards, while an update passes
 * in the entity's root transform and steps gaze before blink. The getters forward to the two
 * models.
 */
#include "behavior/legacy/legacy_behavior_component.h"

#include "behavior/legacy/blink_model.h"
#include "behavior/legacy/gaze_model.h"
#include "behavior/legacy/behavior.h"
#include "entities/entity.h"
#include "entities/model_component.h"

namespace avatar::behavior::legacy {
namespace {

math::Transform transformOf(const kyxAvatar2Transform& from) {
  math::Transform to;
  to.translation = glm::vec4(from.position.x, from.position.y, from.position.z, 1.0f);
  // glm::quat takes w first, then x, y and z.
  to.rotation = glm::quat(from.orientation.w, from.orientation.x, from.orientation.y, from.orientation.z);
  to.scale = glm::vec4(from.scale.x, from.scale.y, from.scale.z, 1.0f);
  return to;
}

}  // namespace

Component::Component(avatar::Entity& entity, IBehavior& behavior)
    : entities::Component(entity),
      blinkModel_(std::make_shared<BlinkModel>()),
      behavior_(dynamic_cast<Behavior*>(&behavior)) {
  // Made here and not in the initialiser list: gazeModel_ is declared before blinkModel_, so it
  // would be built there from a still empty pointer.
  gazeModel_ = std::make_shared<GazeModel>(blinkModel_);
  // The cast gives null for another kind of IBehavior; the component then runs unregistered and
  // without targets.
  if (behavior_ == nullptr) return;
  behavior_->addComponent(*this);
  gazeModel_->addOrUpdateTargets(behavior_->targets());
}

Component::~Component() {
  if (behavior_ != nullptr) behavior_->removeComponent(*this);
}

void Component::update(float dt) {
  // An entity without a model component keeps the transform it had last.
  if (const auto* model = entity().getComponent<entities::ModelComponent>(); model != nullptr)
    model_ = transformOf(model->root());
  // Rebuilt on each update, since the head history's buffer can move when the vector grows.
  models_.clear();
  gazeModel_->noteFor(models_);
  entity().noteFor<entities::ModelComponent>(models_);
  models_.note(blinkModel_.get(), sizeof(BlinkModel));
  gazeModel_->setModelTransform(model_);
  gazeModel_->update(dt);
  blinkModel_->update(dt);
}

void Component::prefetchSelf() const { animation::prefetchBytes(this, sizeof(*this)); }

void Component::setCenterEyeTransform(const math::Transform& transform) {
  centerEye_ = transform;
  gazeModel_->setCenterEyeTransform(transform);
}

float Component::blinkValue() const { return blinkModel_->blinkValue(); }

glm::vec3 Component::gazePosition() const { return gazeModel_->gazePoint(); }

std::array<float, 4> Component::eyeAngles() const { return gazeModel_->eyeAngles(); }

void Component::onTargetsAdded(std::span<const kyxAvatar2GazeTarget> targets) {
  gazeModel_->addOrUpdateTargets(targets);
}

void Component::onTargetsRemoved(std::span<const std::int32_t> ids) { gazeModel_->removeTargets(ids); }

}  // namespace avatar::behavior::legacy
