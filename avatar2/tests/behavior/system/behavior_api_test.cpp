/*
 * Calls the exported behaviour functions as a host would and checks their result codes, log
 * messages and side effects. The fixture starts the library with the behaviour system on, and the
 * tests then register pose functions and hierarchies or create entities with and without that
 * feature. Refused calls are followed by checks that nothing was written, registered or logged
 * where that matters. The last test finds the debugging functions by their mangled C++ names and
 * uses a link to give them something to report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "kyxAvatar2/kyxAvatar2_BehaviorDebugging.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"

namespace {

// A null text becomes a null view of size 0, as the length of a null pointer cannot be taken.
kyxAvatar2StringView view(const char* text) {
  return {text, text != nullptr ? std::char_traits<char>::length(text) : 0};
}

// The tests only register it, so what counts is its non-null address.
bool poseCallback(kyxAvatar2EntityId, kyxAvatar2AppPose*, const kyxAvatar2AppHierarchy*, void*) { return false; }

class BehaviorApi : public Avatar2Abi {
 protected:
  // The flag has to be set before the library is initialized. An entity must still ask for the
  // behaviour system through its own features.
  void SetUp() override {
    Avatar2Abi::SetUp();
    kyxAvatar2InitializeInfo info = defaultInfo();
    info.flags |= kyxAvatar2InitializeFlags_BehaviorSystem;
    ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If creation
  // fails, the test goes on with whatever id holds, which starts at 0.
  kyxAvatar2EntityId create(uint32_t features) {
    kyxAvatar2EntityCreateInfo info{};
    info.features = features;
    kyxAvatar2EntityId id = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&info, &id), kyxAvatar2Result_Success);
    return id;
  }
  kyxAvatar2EntityId behaviorEntity() {
    return create(kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_BehaviorSystem);
  }
  // The condition must repeat the text of the failed check exactly, for example "name.size > 0",
  // since it becomes part of the expected message.
  bool badParameter(const std::string& exportName, const std::string& condition) {
    return logged("Bad parameter in " + exportName + ". Required " + condition);
  }
};

TEST_F(BehaviorApi, PoseFunctionsRegisterOncePerName) {
  auto registerFunc = AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc);
  auto unregister = AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_UnregisterPoseNode);
  const char* kName = "kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc";
  // Both the name and the callback are null here, so the logged condition shows which check comes
  // first.
  EXPECT_EQ(registerFunc({nullptr, 4}, nullptr, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(badParameter(kName, "name.data != nullptr")) << "the name is checked before the callback";
  // The pointer and callback are valid and only the size is 0, which singles out the size check.
  EXPECT_EQ(registerFunc({"hand", 0}, &poseCallback, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(badParameter(kName, "name.size > 0"));
  EXPECT_EQ(registerFunc(view("hand"), nullptr, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(badParameter(kName, "callback != nullptr"));
  EXPECT_EQ(registerFunc(view("hand"), &poseCallback, this), kyxAvatar2Result_Success);
  EXPECT_EQ(registerFunc(view("hand"), &poseCallback, this), kyxAvatar2Result_AlreadyExists);
  EXPECT_EQ(unregister(view("hand")), kyxAvatar2Result_Success);
  EXPECT_EQ(unregister(view("hand")), kyxAvatar2Result_NotFound);
  // A null name is a bad parameter and not merely a name that was not found.
  EXPECT_EQ(unregister({nullptr, 0}), kyxAvatar2Result_BadParameter);
}

TEST_F(BehaviorApi, HierarchiesAnswerAlreadyExistsOnlyForATakenName) {
  auto registerHierarchy = AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_RegisterHierarchy);
  auto unregister = AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_UnregisterHierarchy);
  const char* names[2] = {"root", "tip"};
  // The root has parent -1 and the tip has parent 0, so a parent stands before its child.
  int32_t parents[2] = {-1, 0};
  kyxAvatar2Transform rest[2] = {{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}}, {{0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1}}};
  // Holds pointers to the local arrays above, which must outlive each registration call.
  kyxAvatar2AppHierarchy hierarchy{2, names, parents, 0, nullptr, {0, 2, rest, nullptr, 0, nullptr, nullptr}};
  EXPECT_EQ(registerHierarchy(view("arm"), nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(registerHierarchy(view("arm"), &hierarchy), kyxAvatar2Result_Success);
  EXPECT_EQ(registerHierarchy(view("arm"), &hierarchy), kyxAvatar2Result_AlreadyExists);
  // Joint 0 names joint 1 as its parent, which comes after it, and the hierarchy is refused for
  // that order.
  int32_t unordered[2] = {1, -1};
  // The copy differs only in its parents, so the refusal can have no other cause.
  kyxAvatar2AppHierarchy refused = hierarchy;
  refused.parents = unordered;
  EXPECT_EQ(registerHierarchy(view("leg"), &refused), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("AppRegistries::Failed to create app hierarchy leg"));
  // The failed registration left nothing behind under "leg".
  EXPECT_EQ(unregister(view("leg")), kyxAvatar2Result_NotFound);
  EXPECT_EQ(unregister(view("arm")), kyxAvatar2Result_Success);
}

TEST_F(BehaviorApi, EntityWithoutTheBehaviourSystem) {
  const kyxAvatar2EntityId plain = create(kyxAvatar2EntityFeature_Animation);
  // A value the call would hardly produce, to show that a refused call leaves the output alone.
  uint32_t size = 7;
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_GetBehaviorsListSize)(plain, &size),
            kyxAvatar2Result_Unsupported);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_SetMainBehavior)(plain, "a"), kyxAvatar2Result_Unsupported);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_SetBehaviorSystemEnabled)(plain, true), kyxAvatar2Result_Unsupported);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_SetOutputPose)(plain, 1, "pose"), kyxAvatar2Result_Unsupported);
  // The link functions and the debug break answer NotFound for such an entity, where the calls
  // above answer Unsupported.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_Link)(plain, "a:out", "b:in"), kyxAvatar2Result_NotFound);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_UnlinkInput)(plain, "b:in"), kyxAvatar2Result_NotFound);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_UnlinkOutput)(plain, "a:out"), kyxAvatar2Result_NotFound);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_Experimental_SetGraphNodeToDebugBreak)(plain, view("a"), view("main"), 0),
            kyxAvatar2Result_NotFound);
  // An id that belongs to no entity gives InvalidEntity, so it can be told from an entity without
  // the feature.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_SetMainBehavior)(plain + 1000, "a"), kyxAvatar2Result_InvalidEntity);
}

TEST_F(BehaviorApi, BehaviourEntityEntryPoints) {
  const kyxAvatar2EntityId id = behaviorEntity();
  uint32_t size = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_GetBehaviorsListSize)(id, &size), kyxAvatar2Result_Success);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_GetBehaviorsListSize)(id, nullptr),
            kyxAvatar2Result_BadParameter);
  // The extra element makes names[0] valid even when the list is empty, and gives room for the
  // oversized request below.
  std::vector<const char*> names(size + 1, nullptr);
  auto getList = AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_GetBehaviorsList);
  // A count one larger than the list is refused as well, despite the result's name.
  EXPECT_EQ(getList(id, size + 1, names.data()), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(names[0], nullptr) << "nothing is written";
  EXPECT_EQ(getList(id, size, names.data()), kyxAvatar2Result_Success);
  for (uint32_t i = 0; i < size; ++i) EXPECT_NE(names[i], nullptr);

  auto link = AVATAR2_EXPORT(kyxAvatar2Behavior_Link);
  // Neither behaviour exists yet, but the link is accepted.
  EXPECT_EQ(link(id, "a:out", "b:in"), kyxAvatar2Result_Success) << "waits for both behaviours";
  // Taken just before the refused call, so that any new line in the log would show.
  const size_t lines = logLines().size();
  EXPECT_EQ(link(id, "a:out[x]", "b:in"), kyxAvatar2Result_Unknown);
  EXPECT_EQ(logLines().size(), lines) << "a keyed expression is refused without a message";
  EXPECT_EQ(link(id, nullptr, "b:in"), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_UnlinkInput)(id, "b:in"), kyxAvatar2Result_Success);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_SetMainBehavior)(id, "nothing/loaded"), kyxAvatar2Result_NotFound);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_SetMainBehavior)(id, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_SetBehaviorSystemEnabled)(id, true), kyxAvatar2Result_Success);
  const kyxAvatar2Transform transform{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
  // As with links, a behaviour that is not loaded is no error here.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_Experimental_SetGraphNodeOutputToDebugDraw)(id, view("a"), view("main"),
                                                                                          0, 0, -1, &transform, 1),
            kyxAvatar2Result_Success);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_Debug_SetDrawOutputPoseEnabled)(id, 0, true), kyxAvatar2Result_Success);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_Debug_SetDrawOutputPoseEnabled)(id + 1000, 0, true),
            kyxAvatar2Result_InvalidEntity);
}

// The debugging functions by their C++ names, as a tool finds them in the library.
TEST_F(BehaviorApi, TheDebuggingFunctionsAnswerThroughTheLibrary) {
  namespace debugging = kyxAvatar2::behavior;
  // The mangled name encodes the parameter types: "Ei" at the end is one int, "Eim" an int and an
  // unsigned long. A changed signature therefore needs a new string here, as decltype only gives
  // the pointer its type.
  const auto count = exported<decltype(&debugging::getNumBehaviors)>("_ZN10kyxAvatar28behavior15getNumBehaviorsEi");
  const auto nameAt =
      exported<decltype(&debugging::getBehaviorDefName)>("_ZN10kyxAvatar28behavior18getBehaviorDefNameEim");
  const auto propertyText = exported<decltype(&debugging::getNodePropertyValueString)>(
      "_ZN10kyxAvatar28behavior26getNodePropertyValueStringEiSt17basic_string_viewIcSt11char_traitsIcEES4_mmSt8"
      "optionalImER21kyxAvatar2DataBuffer_");
  ASSERT_NE(count, nullptr);
  ASSERT_NE(nameAt, nullptr);
  ASSERT_NE(propertyText, nullptr);

  const kyxAvatar2EntityId id = behaviorEntity();
  // Counted first, because the entity may already have behaviours; the new names are expected from
  // this index on.
  const std::size_t before = count(id);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_Link)(id, "debugSource:out", "debugTarget:in"), kyxAvatar2Result_Success);
  // Stops the test on failure, since the lookups below rely on these two entries.
  ASSERT_EQ(count(id), before + 2) << "names seen in a link count";
  EXPECT_EQ(nameAt(id, before), "debugSource");
  // One past the last index gives an empty name and no failure.
  EXPECT_EQ(nameAt(id, before + 2), "");
  EXPECT_EQ(count(id + 1000), 0u) << "no such entity";

  // Filled with a non-zero byte, so that the zero checked at the end must have been written by the
  // call.
  std::vector<std::uint8_t> bytes(8, 0xEE);
  kyxAvatar2DataBuffer_ buffer{bytes.data(), bytes.size(), 3};
  propertyText(id, "debugSource", "", 0, 0, std::nullopt, buffer);
  EXPECT_EQ(buffer.size, bytes.size()) << "a missing node gives an empty text";
  EXPECT_EQ(bytes[0], 0u);
}

}  // namespace
