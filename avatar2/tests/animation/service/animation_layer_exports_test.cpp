/*
 * Calls the exported C functions for viseme, IK, clip and state layers, custom hands and moods,
 * and checks their result codes. Each test builds an entity from a small asset collection, creates
 * layers on it and keeps the handles. The effect of a call is then read from the inside, through
 * the entity's layer stack or the layer behind the handle, and refusals are matched against the
 * error log. Handles must stay distinct after a layer is destroyed and keep working after the
 * entity is gone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "animation/layers/layer_stack.h"
#include "animation/state_machine/anim_tree_context.h"
#include "clip_asset_bytes.h"
#include "animation/layers/client_layers.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "log_capture.h"
#include "animation/service/assets_component.h"
#include "animation/service/update_component.h"
#include "loading/asset_manager.h"
#include "loading/load_settings.h"
#include "assets/animation_items.h"
#include "assets/asset_id_source.h"
#include "assets/item_collection.h"
#include "state_machine_fixtures.h"
#include "ik_test_rig.h"
#include "animation/layers/avatar_viseme_layer.h"
#include "animation/ik/composite3_point_ik_layer.h"
#include "animation/service/host_layer_handles.h"
#include "test_rigs.h"
#include "tracked_entities.h"

namespace {

// An animated entity whose assets are the small rig and its clip "wave".
class AnimationLayerExportsTest : public animation_test::TrackedEntitiesTest {
 protected:
  // Uses rig_ as it is at the time of the call, so a test can assign another rig and call again to
  // get a second entity built on that one.
  avatar::Entity& animatedEntity() {
    avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
    auto collection = std::make_shared<asset::ItemCollection>(&ids_, "avatar");
    collection->addItem(std::make_shared<asset::ModelAnimationHierarchy>(rig_, ids_.nextAssetId()),
                        typeid(asset::ModelAnimationHierarchy));
    // Works on a copy of the generated clip, because its name and hierarchy are rewritten.
    // Hierarchy name and version are taken from rig_, so that the clip belongs to the rig in the
    // same collection.
    auto wave = std::make_unique<animation::Clip>(*animation_test::sweep(1, 0.0f, 2.0f, 1.0f));
    wave->name = "wave";
    wave->hierarchyName = rig_->name;
    wave->hierarchyVersion = rig_->version;
    collection->addItem(std::make_shared<asset::ModelAnimationClip>(std::move(wave), ids_.nextAssetId()),
                        typeid(asset::ModelAnimationClip));
    // The asset manager is told of the collection first, and then the entity receives it.
    avatarSystem::getContext()->getFacet<loading::IAssetManager>().onAssetLoaded("test://avatar.zip", collection,
                                                                                 loading::defaultLoadSettings());
    entity.addLoadedCollection(collection, 0);
    // Lets the entity take up the new collection before a test creates layers on it.
    entity.update();
    return entity;
  }
  // Gives the order values in stack order, front first, so a test can check both where a layer
  // landed and how many share an order.
  static std::vector<std::int32_t> orders(const avatar::Entity& entity) {
    std::vector<std::int32_t> result;
    for (const auto& layer : stackOf(entity).layers().layers()) result.push_back(layer->order());
    return result;
  }
  // Needs an entity made by animatedEntity(): component and stack are dereferenced without a null
  // check, and an entity from create(0) has no mixer.
  static animation::LayerStack& stackOf(const avatar::Entity& entity) {
    return *entity.getComponent<animation::UpdateComponent>()->layerStack();
  }
  // Looks for an exact match among the error messages, including the category before "::".
  // Warnings are not searched.
  static bool logged(LogCapture& log, const std::string& text) {
    const auto errors = log.texts(logger::Level::Error);
    return std::find(errors.begin(), errors.end(), text) != errors.end();
  }
  // Loads a machine with the single state "a", which plays the fixture's clip "wave", and no
  // transitions. A failed load is recorded but does not stop the test, so callers then go on with
  // whatever is in the id, which starts at 0.
  kyxAvatar2ResourceId loadMachine() {
    kyxAvatar2ResourceId id = 0;
    EXPECT_EQ(kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson(
                  R"({"initialState": "a", "states": [{"name": "a", "tree": {"type": "clip", "animName": "wave"}}]})",
                  &id),
              kyxAvatar2Result_Success);
    return id;
  }

  // One counter serves all collections of a test, so two entities do not end up with equal asset
  // ids.
  asset::AssetIdCounter ids_;
  std::shared_ptr<animation::Hierarchy> rig_ = animation_test::smallRig();
};

TEST_F(AnimationLayerExportsTest, VisemeLayersTakeUpToFifteenNamedClips) {
  avatar::Entity& entity = animatedEntity();
  const kyxAvatar2VisemeLayerParams params{30, 0.8f, 40.0f, 30.0f};
  // Twenty names against a limit of fifteen. Index 0 is a real clip and index 1 is null, which is
  // passed over without a warning; the rest are unknown.
  std::vector<const char*> names(20, "viseme_missing");
  names[0] = "wave";
  names[1] = nullptr;
  LogCapture log;
  kyxAvatar2AnimationLayerHandle layer = 0;
  ASSERT_EQ(kyxAvatar2Animation_CreateVisemeLayer(entity.id(), &params, 20, names.data(), &layer),
            kyxAvatar2Result_Success);
  const auto warnings = log.texts(logger::Level::Warn);
  // Indexes 0 to 14 are read. Less the found clip and the null entry that leaves 2 to 14, which
  // makes 13 warnings; reading all twenty would give 18.
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Animation::Viseme animation not found: 'viseme_missing'"), 13)
      << "the names past the fifteenth are not read";
  auto* visemes = animation::api::findHostLayer<animation::AvatarVisemeLayer>(layer);
  ASSERT_NE(visemes, nullptr);
  // The order comes from the first member of the parameters.
  EXPECT_EQ(visemes->order(), 30);
  EXPECT_EQ(kyxAvatar2Animation_SetLayerWeight(layer, 1.0f), kyxAvatar2Result_Success);
  EXPECT_EQ(visemes->weight(), 1.0f);

  // A null name array is accepted as long as the count is 0; with a count of 2 the same null is
  // refused.
  EXPECT_EQ(kyxAvatar2Animation_CreateVisemeLayer(entity.id(), &params, 0, nullptr, &layer), kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2Animation_CreateVisemeLayer(entity.id(), &params, 2, nullptr, &layer),
            kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Animation::Bad parameter in kyxAvatar2Animation_CreateVisemeLayer. Required visemeNames"));
  EXPECT_EQ(kyxAvatar2Animation_CreateVisemeLayer(entity.id(), nullptr, 0, nullptr, &layer),
            kyxAvatar2Result_BadParameter);
  // No entity has the id 4321, which is reported differently from a bad argument.
  EXPECT_EQ(kyxAvatar2Animation_CreateVisemeLayer(4321, &params, 0, nullptr, &layer), kyxAvatar2Result_InvalidEntity);
}

TEST_F(AnimationLayerExportsTest, IkLayersNeedEveryIkJoint) {
  avatar::Entity& small = animatedEntity();
  LogCapture log;
  // Starts at a value other than 0, so the check below proves that the refused call cleared the
  // handle.
  kyxAvatar2AnimationLayerHandle layer = 5;
  EXPECT_EQ(kyxAvatar2Animation_CreateIkLayer(small.id(), 0, &layer), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Animation::Invalid config for animation"));
  EXPECT_EQ(layer, 0u);
  EXPECT_EQ(kyxAvatar2Animation_CreateIkLayer(small.id(), 0, nullptr), kyxAvatar2Result_BadParameter);

  // Must come before the next entity is built, since the rig is picked up there. The first entity
  // keeps the small rig, which lacks the joints IK needs.
  rig_ = animation_test::ikRig();
  avatar::Entity& humanoid = animatedEntity();
  ASSERT_EQ(kyxAvatar2Animation_CreateIkLayer(humanoid.id(), 600, &layer), kyxAvatar2Result_Success);
  auto* ik = animation::api::findHostLayer<animation_internal::Composite3PointIkLayer>(layer);
  ASSERT_NE(ik, nullptr);
  EXPECT_EQ(kyxAvatar2Animation_IkLayerSetTargetWeight(layer, 1, 0.0f, 0.0f), kyxAvatar2Result_Success);
  // Gives the layer one step to apply the target weight before its child is read. With a blend
  // time of 0 that one step is enough.
  ik->step(0.016f);
  EXPECT_EQ(ik->children()[1]->weight(), 0.0f) << "a blend time of 0 sets the weight at once";

  // Valid targets are 0 to 2, so these are the nearest values on either side. The handle is 0 as
  // well, yet the message is about the target: a bad handle does not hide it.
  for (int32_t bad : {3, -1}) {
    EXPECT_EQ(kyxAvatar2Animation_IkLayerSetTargetWeight(0, bad, 1.0f, 0.0f), kyxAvatar2Result_BadParameter);
    EXPECT_TRUE(logged(log, "Animation::" + std::to_string(bad) + " is not a valid target"));
  }
  EXPECT_EQ(kyxAvatar2Animation_IkLayerSetTargetWeight(0, 0, 1.0f, 0.0f), kyxAvatar2Result_BadParameter);
  kyxAvatar2AnimationLayerHandle clip = 0;
  ASSERT_EQ(kyxAvatar2Animation_ClipLayerCreate(humanoid.id(), 0, &clip), kyxAvatar2Result_Success);
  // Handle 0 is a bad parameter, whereas a live handle of another kind of layer is not found.
  EXPECT_EQ(kyxAvatar2Animation_IkLayerSetTargetWeight(clip, 0, 1.0f, 0.0f), kyxAvatar2Result_NotFound);
}

TEST_F(AnimationLayerExportsTest, IkLayersFromParamsTakeTheHostsJoints) {
  rig_ = animation_test::ikRig();
  avatar::Entity& humanoid = animatedEntity();
  const auto joint = [&](const std::string& name) { return rig_->findJointIndex(name); };
  // Builds joint names from parts: "Left", "Arm" and "HandWrist" give LeftArmUpper_jnt,
  // LeftArmLower_jnt and LeftHandWrist_jnt. The two -1 values leave out the optional parts, and
  // both twist lists are empty.
  const auto limb = [&](const std::string& side, const std::string& part, const std::string& end) {
    return kyxAvatar2IkLimbParams{joint(side + part + "Upper_jnt"), joint(side + part + "Lower_jnt"),
                                  joint(side + end + "_jnt"), -1, -1, 0, nullptr, 0, nullptr};
  };
  const std::int32_t count = static_cast<std::int32_t>(rig_->getJointCount());
  // The parameters hold bare pointers into this vector and the next one, so both have to live
  // until the last call that uses them.
  std::vector<std::int32_t> spine = {joint("SpineLower_jnt"), joint("SpineMiddle_jnt"), joint("SpineUpper_jnt")};
  std::vector<std::int32_t> twists = {joint("LeftArmUpperTwist1_jnt"), joint("LeftArmUpperTwist2_jnt")};
  // Every optional part -1 and no twist joints.
  const kyxAvatar2IkLayerParams bare{joint("HeadTracker_tgt"), joint("LeftHandTracker_tgt"),
                                     joint("RightHandTracker_tgt"), joint("Root_jnt"), joint("Hips_jnt"),
                                     joint("Chest_jnt"), joint("Neck_jnt"), joint("Head_jnt"),
                                     static_cast<std::int32_t>(spine.size()), spine.data(),
                                     joint("RightShoulder_jnt"), joint("LeftShoulder_jnt"),
                                     limb("Left", "Arm", "HandWrist"), limb("Right", "Arm", "HandWrist"),
                                     limb("Left", "Leg", "FootAnkle"), limb("Right", "Leg", "FootAnkle")};
  // Valid joint indexes end at count - 1, so this holds the first one that is out of range.
  std::vector<std::int32_t> outside = {count};
  struct Case {
    const char* what;
    // A plain function pointer takes lambdas without captures, which is why the two vectors are
    // passed in as arguments.
    void (*change)(kyxAvatar2IkLayerParams&, std::vector<std::int32_t>& outside, std::vector<std::int32_t>& twists);
    bool accepted;
  };
  // Some rows mark a fine line. A null spine is accepted although its count stays at 3, -1 is
  // allowed for a limb's optional part while -2 is not, and the neck cannot be left out with -1.
  const Case cases[] = {
      {"no twists and no optional parts", [](auto&, auto&, auto&) {}, true},
      {"no spine joints", [](auto& p, auto&, auto&) { p.spineCount = 0; }, true},
      {"a null spine with a count", [](auto& p, auto&, auto&) { p.spine = nullptr; }, true},
      {"two upper twists",
       [](auto& p, auto&, auto& t) {
         p.leftArm.upperTwistCount = 2;
         p.leftArm.upperTwists = t.data();
       },
       true},
      {"a spine joint at the joint count",
       [](auto& p, auto& o, auto&) {
         // The count is lowered along with the pointer. The vector holds one index, so the spine
         // count of 3 from the base parameters would read past its end.
         p.spineCount = 1;
         p.spine = o.data();
       },
       false},
      {"a twist joint at the joint count",
       [](auto& p, auto& o, auto&) {
         p.rightLeg.lowerTwistCount = 1;
         p.rightLeg.lowerTwists = o.data();
       },
       false},
      {"a lower part of -2", [](auto& p, auto&, auto&) { p.leftLeg.lowerPart = -2; }, false},
      {"no neck", [](auto& p, auto&, auto&) { p.neck = -1; }, false},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // Each case changes a fresh copy, so no change carries over to the next row.
    kyxAvatar2IkLayerParams params = bare;
    c.change(params, outside, twists);
    kyxAvatar2AnimationLayerHandle layer = 5;
    // Taken anew for each case, because accepted layers stay on the stack and the size grows from
    // row to row.
    const std::size_t before = stackOf(humanoid).layers().layers().size();
    EXPECT_EQ(kyxAvatar2Animation_CreateIkLayerFromParams(humanoid.id(), 600, &params, &layer),
              c.accepted ? kyxAvatar2Result_Success : kyxAvatar2Result_BadParameter)
        << c.what;
    // Handle, stack size and log have to agree: a refused call leaves handle 0, adds no layer and
    // logs the invalid configuration.
    EXPECT_EQ(layer != 0, c.accepted) << c.what;
    EXPECT_EQ(stackOf(humanoid).layers().layers().size(), before + (c.accepted ? 1 : 0)) << c.what;
    EXPECT_EQ(logged(log, "Animation::Invalid config for IK Layer"), !c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_NE(animation::api::findHostLayer<animation_internal::Composite3PointIkLayer>(layer), nullptr);
    }
  }

  LogCapture log;
  kyxAvatar2AnimationLayerHandle layer = 0;
  EXPECT_EQ(kyxAvatar2Animation_CreateIkLayerFromParams(humanoid.id(), 600, nullptr, &layer),
            kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Animation::Bad parameter in kyxAvatar2Animation_CreateIkLayerFromParams. Required params"));
  EXPECT_EQ(kyxAvatar2Animation_CreateIkLayerFromParams(humanoid.id(), 600, &bare, nullptr),
            kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Animation::Bad parameter in kyxAvatar2Animation_CreateIkLayerFromParams. Required layer"));
  // An entity created without the animation feature has no mixer to hold a layer, so even good
  // parameters are refused.
  avatar::Entity& still = create(0);
  EXPECT_EQ(kyxAvatar2Animation_CreateIkLayerFromParams(still.id(), 600, &bare, &layer), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Animation::Cannot get mixer to create IK layer"));
}

TEST_F(AnimationLayerExportsTest, ClipLayersPlayByNameAndById) {
  avatar::Entity& entity = animatedEntity();
  kyxAvatar2AnimationLayerHandle layer = 0;
  ASSERT_EQ(kyxAvatar2Animation_ClipLayerCreate(entity.id(), 5, &layer), kyxAvatar2Result_Success);
  EXPECT_NE(layer, 0u);
  // Counted with the new layer included; the last check of the test compares against it after the
  // refused creations.
  const std::size_t layers = stackOf(entity).layers().layers().size();
  // Searches the stack by type instead of using the handle, so the handle calls below are checked
  // against a layer found independently.
  animation::ClipLayer* found = nullptr;
  for (const auto& held : stackOf(entity).layers().layers())
    if (auto* client = dynamic_cast<animation_internal::ClientClipLayer*>(held.get())) found = client;
  ASSERT_NE(found, nullptr);
  animation::ClipLayer& clip = *found;
  // A new clip layer has no influence until the host gives it a weight.
  EXPECT_EQ(clip.weight(), 0.0f);

  // Rate and phase are moved away from 1 and 0 first; otherwise the reset made by setting a clip
  // could not be seen.
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerSetRate(layer, 3.0f), kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerSetPhase(layer, 0.25f), kyxAvatar2Result_Success);
  EXPECT_EQ(clip.rate(), 3.0f);
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerSetClipByName(layer, "wave"), kyxAvatar2Result_Success);
  EXPECT_EQ(clip.clip().name, "wave");
  EXPECT_EQ(clip.phase(), 0.0f) << "a new clip restarts";
  EXPECT_EQ(clip.rate(), 1.0f);
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerSetClipByName(layer, "missing"), kyxAvatar2Result_NotFound);

  // A clip the host loads plays by its id.
  const animation_test::Bytes bytes = animation_test::clipAsset({});
  // Points into the byte buffer without copying, so the buffer must outlive the load call.
  const kyxAvatar2AnimationClipData data{bytes.data(), static_cast<uint32_t>(bytes.size())};
  const kyxAvatar2AnimationClipLoadOptions versioned{nullptr, true};
  kyxAvatar2ResourceId loaded = 0;
  ASSERT_EQ(kyxAvatar2Asset_LoadAnimClipWithOptions(&data, &versioned, &loaded), kyxAvatar2Result_Success);
  // This clip is not part of the entity's collection, whose own clip is "wave"; the resource id
  // alone is enough to play it.
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerSetClipById(layer, loaded), kyxAvatar2Result_Success);
  EXPECT_EQ(clip.clip().name, "walk");
  // Far from the id just handed out, so it stands for a clip that was not loaded.
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerSetClipById(layer, loaded + 1000), kyxAvatar2Result_NotFound);

  LogCapture log;
  // A missing name is a bad parameter, unlike the unknown name above, which is not found.
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerSetClipByName(layer, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Animation::Bad parameter in kyxAvatar2Animation_ClipLayerSetClipByName. Required animName"));
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerSetPhase(0, 0.5f), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerCreate(entity.id(), 0, nullptr), kyxAvatar2Result_BadParameter);
  avatar::Entity& still = create(0);
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerCreate(still.id(), 0, &layer), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Animation::Cannot get mixer to create clip"));
  EXPECT_EQ(stackOf(entity).layers().layers().size(), layers) << "a refused creation adds nothing";
}

TEST_F(AnimationLayerExportsTest, StateLayersTakeParametersTransitionsAndFades) {
  avatar::Entity& entity = animatedEntity();
  const kyxAvatar2ResourceId machine = loadMachine();
  LogCapture log;
  kyxAvatar2AnimationLayerHandle layer = 7;
  // Blend modes 0 and 1 are accepted further down, and 2 is the first value past them. The preset
  // 7 shows that the refusal resets the handle.
  EXPECT_EQ(kyxAvatar2Animation_CreateStateLayer(entity.id(), machine, 0, 2, &layer), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Animation::2 is not a valid animation blend mode"));
  EXPECT_EQ(layer, 0u);
  kyxAvatar2ResourceId hierarchy = 0;
  EXPECT_EQ(kyxAvatar2Animation_GetHierarchyId(entity.id(), &hierarchy), kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2Animation_CreateStateLayer(entity.id(), hierarchy, 0, 0, &layer), kyxAvatar2Result_NotFound)
      << "a hierarchy is no state machine";
  // Taken after both refused creations, so the one successful call must account for exactly one
  // more layer.
  const std::size_t before = stackOf(entity).layers().layers().size();

  ASSERT_EQ(kyxAvatar2Animation_CreateStateLayer(entity.id(), machine, 0, 1, &layer), kyxAvatar2Result_Success);
  ASSERT_EQ(stackOf(entity).layers().layers().size(), before + 1);
  auto* state = dynamic_cast<animation_internal::ClientStateLayer*>(stackOf(entity).layers().layers().front().get());
  ASSERT_NE(state, nullptr) << "order 0 goes first";
  // The export and the layer number their modes differently: 1 passed in reads back as 0.
  EXPECT_EQ(state->blendMode(), 0) << "blend mode 1 adds";

  uint64_t speed = 0, mood = 0, same = 0;
  ASSERT_EQ(kyxAvatar2Animation_GetParameterId("speed", &speed), kyxAvatar2Result_Success);
  ASSERT_EQ(kyxAvatar2Animation_GetParameterId("mood", &mood), kyxAvatar2Result_Success);
  ASSERT_EQ(kyxAvatar2Animation_GetStateId("speed", &same), kyxAvatar2Result_Success);
  EXPECT_EQ(same, speed) << "one id space";
  EXPECT_NE(speed, mood);
  // A null name is no error and yields id 0, whereas a null place for the result is refused.
  EXPECT_EQ(kyxAvatar2Animation_GetTransitionId(nullptr, &same), kyxAvatar2Result_Success);
  EXPECT_EQ(same, 0u);
  EXPECT_EQ(kyxAvatar2Animation_GetTransitionId("x", nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "StateLayer::Bad parameter in animation_internal::getId. Required clientId"));

  const uint64_t ids[] = {speed, mood};
  const float values[] = {2.5f, 7.0f};
  EXPECT_EQ(kyxAvatar2Animation_StateLayerSetFloatParameters(layer, 2, ids, values), kyxAvatar2Result_Success);
  // Overwrites the 2.5 set by the array call just before. The value for mood must stay at 7, which
  // shows that a single set leaves its neighbours alone.
  EXPECT_EQ(kyxAvatar2Animation_StateLayerSetFloatParameter(layer, speed, 4.0f), kyxAvatar2Result_Success);
  EXPECT_EQ(state->context().getFloatParameter(speed), 4.0f);
  EXPECT_EQ(state->context().getFloatParameter(mood), 7.0f);
  // A count of 0 is accepted as a call that sets nothing.
  EXPECT_EQ(kyxAvatar2Animation_StateLayerSetFloatParameters(layer, 0, ids, values), kyxAvatar2Result_Success);
  const char* names[] = {"happy", nullptr};
  // The ids that carried floats now take names as well, and the null entry is stored as an empty
  // string.
  EXPECT_EQ(kyxAvatar2Animation_StateLayerSetNameParameters(layer, 2, ids, names), kyxAvatar2Result_Success);
  EXPECT_EQ(*state->context().getNameParameter(speed), "happy");
  EXPECT_EQ(*state->context().getNameParameter(mood), "");
  // The machine has no transitions and just the state "a", so neither this request nor the next
  // can be met. Both calls still succeed, and the update that follows has to cope with the unknown
  // ids.
  EXPECT_EQ(kyxAvatar2Animation_StateLayerRequestTransition(layer, mood), kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2Animation_StateLayerRequestFadeToState(layer, speed, 0.2f), kyxAvatar2Result_Success);
  animation().update(0.016f);

  // The single setter is refused under the array setter's name, so a log line with that name can
  // come from either call.
  EXPECT_EQ(kyxAvatar2Animation_StateLayerSetFloatParameter(0, speed, 1.0f), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log,
                     "Animation::Bad parameter in kyxAvatar2Animation_StateLayerSetFloatParameters. Required layerHandle"));
  // With a count of 1, a null id array or a null name array is refused.
  EXPECT_EQ(kyxAvatar2Animation_StateLayerSetFloatParameters(layer, 1, nullptr, values), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Animation_StateLayerSetNameParameters(layer, 1, ids, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerSetRate(layer, 1.0f), kyxAvatar2Result_NotFound) << "not a clip layer";
}

TEST_F(AnimationLayerExportsTest, WeightsAndDestructionByHandle) {
  avatar::Entity& entity = animatedEntity();
  // Two layers will share order 20 and a third, made last, gets order -5. That separates position
  // by order from position by creation.
  kyxAvatar2AnimationLayerHandle late = 0, early = 0, same = 0;
  ASSERT_EQ(kyxAvatar2Animation_ClipLayerCreate(entity.id(), 20, &late), kyxAvatar2Result_Success);
  ASSERT_EQ(kyxAvatar2Animation_ClipLayerCreate(entity.id(), 20, &same), kyxAvatar2Result_Success);
  ASSERT_EQ(kyxAvatar2Animation_CreateStateLayer(entity.id(), loadMachine(), -5, 0, &early), kyxAvatar2Result_Success);
  // The state layer has to come first although it was created last, and equal orders must not push
  // each other out.
  const std::vector<std::int32_t> stacked = orders(entity);
  EXPECT_EQ(stacked.front(), -5);
  EXPECT_EQ(std::count(stacked.begin(), stacked.end(), 20), 2);

  EXPECT_EQ(kyxAvatar2Animation_SetLayerWeight(early, 0.5f), kyxAvatar2Result_Success);
  EXPECT_EQ(stackOf(entity).layers().layers().front()->weight(), 0.5f);
  // NaN is accepted but stored as 0, which keeps it from spreading into the blended pose.
  EXPECT_EQ(kyxAvatar2Animation_SetLayerWeight(early, NAN), kyxAvatar2Result_Success);
  EXPECT_EQ(stackOf(entity).layers().layers().front()->weight(), 0.0f);

  const std::size_t count = stacked.size();
  EXPECT_EQ(kyxAvatar2Animation_DestroyLayer(early), kyxAvatar2Result_Success);
  EXPECT_EQ(stackOf(entity).layers().layers().size(), count - 1);
  // A destroyed handle is reported as not found, not as a bad parameter like handle 0, and a
  // second destroy does no harm.
  EXPECT_EQ(kyxAvatar2Animation_DestroyLayer(early), kyxAvatar2Result_NotFound);
  EXPECT_EQ(kyxAvatar2Animation_SetLayerWeight(early, 1.0f), kyxAvatar2Result_NotFound);
  // A layer made after the destruction gets a handle of its own.
  kyxAvatar2AnimationLayerHandle next = 0;
  ASSERT_EQ(kyxAvatar2Animation_ClipLayerCreate(entity.id(), 0, &next), kyxAvatar2Result_Success);
  EXPECT_NE(next, early);
  // Had the handle been reused, this stale one would now change the weight of the new layer.
  EXPECT_EQ(kyxAvatar2Animation_SetLayerWeight(early, 1.0f), kyxAvatar2Result_NotFound);

  // The entity goes first: its layers live on, detached, until destroyed.
  entity.destroy();
  // From here on the test goes through handles alone, as the entity and its stack are gone.
  EXPECT_EQ(kyxAvatar2Animation_SetLayerWeight(late, 1.0f), kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerSetPhase(late, 0.5f), kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2Animation_DestroyLayer(late), kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2Animation_DestroyLayer(same), kyxAvatar2Result_Success);
  // Together with the two calls above this frees all the layers still alive; the early one was
  // destroyed before.
  EXPECT_EQ(kyxAvatar2Animation_DestroyLayer(next), kyxAvatar2Result_Success);
}

TEST_F(AnimationLayerExportsTest, CustomHandsCheckSidesRecordsAndAnimation) {
  LogCapture log;
  avatar::Entity& still = create(0);
  // An identity transform: no translation, unit rotation and scale 1.
  const kyxAvatar2Transform offset{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
  const kyxAvatar2Transform joint{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
  // Refers to the joint by pointer, so the joint has to outlive each call that takes the pose.
  const kyxAvatar2HandPose pose{1, 0, &joint, {1.0f, 1.0f}};
  EXPECT_EQ(kyxAvatar2_SetCustomWristOffset(4321, 0, &offset), kyxAvatar2Result_InvalidEntity);
  // Sides are 0 and 1. This entity has no animation either, yet the answer is about the side:
  // arguments are judged before the entity's abilities.
  EXPECT_EQ(kyxAvatar2_SetCustomWristOffset(still.id(), 2, &offset), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Animation::Cannot set custom wrist offset, 2 is not a valid side, it must be "
                          "kyxAvatar2Side_Left or kyxAvatar2Side_Right"));
  EXPECT_EQ(kyxAvatar2_SetCustomHandPose(still.id(), -1, &pose), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2_SetCustomHandSkeleton(still.id(), 0, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged(log, "Animation::Bad parameter in kyxAvatar2_SetCustomHandSkeleton. Required skeleton"));
  EXPECT_EQ(kyxAvatar2_SetCustomHandPose(still.id(), 0, &pose), kyxAvatar2Result_Unsupported) << "no animation";
  // Clearing succeeds even where setting is unsupported, but the side must still be valid.
  EXPECT_EQ(kyxAvatar2_ClearCustomHandPose(still.id(), 0), kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2_ClearCustomHandPose(still.id(), 3), kyxAvatar2Result_BadParameter);

  avatar::Entity& entity = animatedEntity();
  auto* update = entity.getComponent<animation::UpdateComponent>();
  // Unsupported again, now for want of a hand skeleton. The refused call still has an effect: it
  // leaves the side's pose layer behind.
  EXPECT_EQ(kyxAvatar2_SetCustomHandPose(entity.id(), 1, &pose), kyxAvatar2Result_Unsupported)
      << "no hand skeleton yet";
  EXPECT_NE(update->getCustomHandPoseLayer(1), nullptr) << "the call made the side's layer";
  EXPECT_EQ(kyxAvatar2_ClearCustomHandPose(entity.id(), 1), kyxAvatar2Result_Success);
  // Clearing twice gives the same result, and no pose has to be set beforehand.
  EXPECT_EQ(kyxAvatar2_ClearCustomHandPose(entity.id(), 1), kyxAvatar2Result_Success);
}

// Tells three failures apart: an unknown entity, a missing place for the result, and a live entity
// without a mood layer.
TEST_F(AnimationLayerExportsTest, MoodsNeedALiveEntityWithAMoodLayer) {
  LogCapture log;
  int32_t mood = -1;
  EXPECT_EQ(kyxAvatar2Animation_SetMood(4321, 3), kyxAvatar2Result_InvalidEntity);
  EXPECT_TRUE(logged(log, "Entity::Entity with id 4321 is not valid."));
  EXPECT_EQ(kyxAvatar2Animation_GetMood(4321, &mood), kyxAvatar2Result_InvalidEntity);
  avatar::Entity& entity = animatedEntity();
  EXPECT_EQ(kyxAvatar2Animation_GetMood(entity.id(), nullptr), kyxAvatar2Result_BadParameter);
  // The entity's collection holds a hierarchy and a clip but no state machine named "mood", so
  // both set and get end as not found.
  EXPECT_EQ(kyxAvatar2Animation_SetMood(entity.id(), 3), kyxAvatar2Result_NotFound) << "no mood state machine";
  EXPECT_EQ(kyxAvatar2Animation_GetMood(entity.id(), &mood), kyxAvatar2Result_NotFound);
}

}  // namespace
