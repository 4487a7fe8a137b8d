// Scenes, scene objects and the shared families (flags, user data), through the
// library's exports.

#include <array>

#include "object_api/api_fixture.h"

namespace {

// Gives each test a fresh scene and object, both made in context rather than in other, the second
// context that ObjectApi supplies. The tests drive the exports through KYXA and read the state
// back through the matching getters. A return of 0 is success, and 2001 is the code expected for
// null arguments and for property numbers that are not accepted. GoogleTest builds a new fixture
// per test, so nothing set in one test reaches the next.
class SceneApi : public ObjectApi {
 protected:
  void SetUp() override {
    // The base runs first because both create calls below need its context. A failed ASSERT here
    // makes GoogleTest skip the test body, so the tests use both handles without checking them.
    ObjectApi::SetUp();
    ASSERT_EQ(KYXA(kyxAudio_CreateScene)(context, &scene, nullptr), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateObject)(context, &object, nullptr), 0);
  }

  kyxAudioScene_* scene = nullptr;
  kyxAudioObject_* object = nullptr;
};

// With A, B and C for the three items, each list is filled as A, B, A. Removing A once leaves B,
// A, and removing the unlisted C succeeds and changes nothing.
TEST_F(SceneApi, MemberListsKeepDuplicatesAndOrder) {
  // Each list through its five functions; the items are only listed, never read.
  struct List {
    const char* what;
    // The item is a void* so that one row type fits five different handle types; the casts in
    // KYXA_LIST bring the exports to this form.
    std::int32_t (*add)(kyxAudioScene_*, void*);
    std::int32_t (*remove)(kyxAudioScene_*, void*);
    std::int32_t (*clear)(kyxAudioScene_*);
    std::int32_t (*get)(kyxAudioScene_*, std::uint64_t, void**);
    std::int32_t (*count)(kyxAudioScene_*, std::uint64_t*);
  };
// Pastes the kind into the export names: Object with Objects yields SceneAddObject,
// SceneRemoveObject, SceneClearObjects, SceneGetObject and SceneGetObjectCount. The plural is its
// own argument because only the clear call uses it. Clear and count take no item, so they go in
// without a cast.
#define KYXA_LIST(Name, Plural)                                                                       \
  List {                                                                                              \
    #Name, reinterpret_cast<std::int32_t (*)(kyxAudioScene_*, void*)>(KYXA(kyxAudio_SceneAdd##Name)),  \
        reinterpret_cast<std::int32_t (*)(kyxAudioScene_*, void*)>(KYXA(kyxAudio_SceneRemove##Name)), \
        KYXA(kyxAudio_SceneClear##Plural),                                                            \
        reinterpret_cast<std::int32_t (*)(kyxAudioScene_*, std::uint64_t, void**)>(                   \
            KYXA(kyxAudio_SceneGet##Name)),                                                           \
        KYXA(kyxAudio_SceneGet##Name##Count)                                                          \
  }
  const List lists[] = {KYXA_LIST(Object, Objects), KYXA_LIST(Source, Sources), KYXA_LIST(Listener, Listeners),
                        KYXA_LIST(IR, IRs), KYXA_LIST(ControlVolume, ControlVolumes)};
#undef KYXA_LIST
  // Only the three distinct addresses matter, so the values stay unset.
  int items[3];
  for (const List& list : lists) {
    SCOPED_TRACE(list.what);
    for (void* item : {static_cast<void*>(&items[0]), static_cast<void*>(&items[1]), static_cast<void*>(&items[0])})
      ASSERT_EQ(list.add(scene, item), 0);
    ASSERT_EQ(list.remove(scene, &items[0]), 0);  // the first entry only
    ASSERT_EQ(list.remove(scene, &items[2]), 0);  // not listed
    // Three added less one removed gives 2; dropping every match would give 1.
    std::uint64_t count = 0;
    ASSERT_EQ(list.count(scene, &count), 0);
    EXPECT_EQ(count, 2u);
    void* got = nullptr;
    // B must now come first. Had the removal taken the last match, the count would still be 2 but
    // the order A, B, so both positions are read.
    ASSERT_EQ(list.get(scene, 0, &got), 0);
    EXPECT_EQ(got, &items[1]);
    ASSERT_EQ(list.get(scene, 1, &got), 0);
    EXPECT_EQ(got, &items[0]);
    EXPECT_EQ(list.get(scene, 2, &got), 2001);  // index equal to the count
    // Null is refused as an item, although removing an unlisted item was accepted.
    EXPECT_EQ(list.add(scene, nullptr), 2001);
    EXPECT_EQ(list.add(nullptr, &items[0]), 2001);
    EXPECT_EQ(list.get(scene, 0, nullptr), 2001);
    EXPECT_EQ(list.count(scene, nullptr), 2001);
    // Clearing also takes the addresses of items out of the scene before the array ends with this
    // function.
    ASSERT_EQ(list.clear(scene), 0);
    ASSERT_EQ(list.count(scene, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(list.clear(nullptr), 2001);
  }
}

TEST_F(SceneApi, PropertiesCurvesAndResults) {
  float scale = 0;
  // A negative value is accepted but reads back as 0, so the return code does not tell a caller
  // that the value was changed.
  ASSERT_EQ(KYXA(kyxAudio_SceneSetPropertyf)(scene, 0, -2.0f), 0);
  ASSERT_EQ(KYXA(kyxAudio_SceneGetPropertyf)(scene, 0, &scale), 0);
  EXPECT_EQ(scale, 0.0f);
  EXPECT_EQ(KYXA(kyxAudio_SceneSetPropertyf)(scene, 1, 1.0f), 2001);
  EXPECT_EQ(KYXA(kyxAudio_SceneGetPropertyf)(scene, 1, &scale), 2001);

  // Negative frequencies and values are not refused: the setter answers 0 for them.
  const float frequencies[] = {-5.0f, 1000.0f};
  const float values[] = {2.0f, -1.0f};
  EXPECT_EQ(KYXA(kyxAudio_SceneSetDefaultReverbTime)(scene, frequencies, values, 2), 0);
  // A count of zero is accepted as long as both pointers are given. The next call shows that a
  // null pointer is refused even when there is nothing to read.
  EXPECT_EQ(KYXA(kyxAudio_SceneSetDefaultReverbLevel)(scene, frequencies, values, 0), 0);
  EXPECT_EQ(KYXA(kyxAudio_SceneSetDefaultReverbTime)(scene, nullptr, values, 0), 2001);

  // Starts as a non-null address that is never dereferenced, so the null read below proves that
  // the getter wrote it.
  kyxAudioSceneResult_* result = reinterpret_cast<kyxAudioSceneResult_*>(&scale);
  ASSERT_EQ(KYXA(kyxAudio_SceneGetResult)(scene, &result), 0);
  EXPECT_EQ(result, nullptr);
  // Null cannot be used to unbind a result. In the scene data tests a scene ends up without one
  // when the result it holds is destroyed.
  EXPECT_EQ(KYXA(kyxAudio_SceneSetResult)(scene, nullptr), 2001);
}

TEST_F(SceneApi, UpdatesMeshesAndRaysRunThroughTheContext) {
  EXPECT_EQ(KYXA(kyxAudio_SceneUpdate)(scene, 0.1f), 0);
  EXPECT_EQ(KYXA(kyxAudio_SceneUpdateAsync)(scene, 0.1f), 0);
  EXPECT_EQ(KYXA(kyxAudio_SceneFinishUpdate)(scene), 0);
  EXPECT_EQ(KYXA(kyxAudio_SceneUpdate)(nullptr, 0.1f), 2001);
  EXPECT_EQ(KYXA(kyxAudio_SceneFinishUpdate)(nullptr), 2001);

  // Both start at 1, so the zeros have to come from the call. The null buffers ask for the sizes
  // alone.
  std::uint32_t vertices = 1, triangles = 1;
  ASSERT_EQ(KYXA(kyxAudio_SceneGetMesh)(scene, nullptr, &vertices, nullptr, &triangles), 0);
  EXPECT_EQ(vertices, 0u);
  EXPECT_EQ(triangles, 0u);
  EXPECT_EQ(KYXA(kyxAudio_SceneWriteMeshFileObj)(scene, nullptr), 2001);
  // A path that cannot be opened gives the same code as a null path here, whereas SceneIRReadFile
  // answers 2000 for a missing file.
  EXPECT_EQ(KYXA(kyxAudio_SceneWriteMeshFileInternal)(scene, "/nonexistent/dir/scene.mesh"), 2001);

  // A ray down -z. The trace call returns nothing, so a hit can be told only from the ray itself:
  // the caller presets hitPrimitive to -1 and the reach to 100, and a miss leaves both as they
  // were.
  kyxAudioRayData ray{};
  ray.direction[2] = -1.0f;
  ray.maximumDistance = 100.0f;
  ray.hitPrimitive = -1;
  KYXA(kyxAudio_SceneTraceRayFirstHit)(scene, &ray);
  EXPECT_EQ(ray.hitPrimitive, -1);  // nothing to hit
  EXPECT_EQ(ray.maximumDistance, 100.0f);
  // There is no result to check; the call only has to return when the scene is null.
  KYXA(kyxAudio_SceneTraceRayAnyHit)(nullptr, &ray);
  EXPECT_EQ(KYXA(kyxAudio_SceneGetRayMaterial)(scene, nullptr), nullptr);
  EXPECT_EQ(KYXA(kyxAudio_SceneGetRayInternalMaterial)(nullptr, &ray), nullptr);
}

TEST_F(SceneApi, ObjectsKeepTheirPlacementGeometryAndParent) {
  // Groups of four: three axes, then the translation 3, 4, 5. The 9 ending each group is ignored,
  // and those places read back as 0, 0, 0, 1.
  const float matrix[16] = {0, 1, 0, 9, -1, 0, 0, 9, 0, 0, 1, 9, 3, 4, 5, 9};
  ASSERT_EQ(KYXA(kyxAudio_ObjectSetTransform)(object, matrix), 0);
  float read[16] = {};
  // Property 0 reads the matrix that ObjectSetTransform stored. No length is passed, so the array
  // must fit the property: sixteen floats here, three for property 2.
  ASSERT_EQ(KYXA(kyxAudio_ObjectGetPropertyfv)(object, 0, read), 0);
  const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(read[i], expected[i]) << i;
  const float vector[3] = {1, 2, 3};
  ASSERT_EQ(KYXA(kyxAudio_ObjectSetPropertyfv)(object, 2, vector), 0);
  float back[3] = {};
  ASSERT_EQ(KYXA(kyxAudio_ObjectGetPropertyfv)(object, 2, back), 0);
  EXPECT_EQ(back[2], 3.0f);
  EXPECT_EQ(KYXA(kyxAudio_ObjectSetPropertyfv)(object, 3, vector), 2001);

  kyxAudioGeometry_* mine = nullptr;
  kyxAudioGeometry_* foreign = nullptr;
  kyxAudioObject_* foreignObject = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 0, &mine), 0);
  // The handles made in other check that links between objects stay within one context.
  ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(other, 0, &foreign), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateObject)(other, &foreignObject, nullptr), 0);
  ASSERT_EQ(KYXA(kyxAudio_ObjectSetGeometry)(object, mine), 0);
  // A geometry of another context has a code of its own, 2019, while a foreign parent below gets
  // 2001. The refused call leaves the earlier geometry attached, as the next read shows.
  EXPECT_EQ(KYXA(kyxAudio_ObjectSetGeometry)(object, foreign), 2019);
  kyxAudioGeometry_* attached = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_ObjectGetGeometry)(object, &attached), 0);
  EXPECT_EQ(attached, mine);
  // Null detaches a geometry, yet the same null is refused as a parent further down.
  ASSERT_EQ(KYXA(kyxAudio_ObjectSetGeometry)(object, nullptr), 0);
  ASSERT_EQ(KYXA(kyxAudio_ObjectGetGeometry)(object, &attached), 0);
  EXPECT_EQ(attached, nullptr);

  kyxAudioObject_* parent = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateObject)(context, &parent, nullptr), 0);
  EXPECT_EQ(KYXA(kyxAudio_ObjectSetParent)(object, foreignObject), 2001);
  EXPECT_EQ(KYXA(kyxAudio_ObjectSetParent)(object, nullptr), 2001);
  ASSERT_EQ(KYXA(kyxAudio_ObjectSetParent)(object, parent), 0);
  kyxAudioObject_* got = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_ObjectGetParent)(object, &got), 0);
  EXPECT_EQ(got, parent);
}

// One flags word of each kind, through its three functions.
TEST_F(SceneApi, FlagFamiliesReplaceSetAndClearBits) {
  kyxAudioGeometry_* geometry = nullptr;
  kyxAudioControlVolume_* volume = nullptr;
  kyxAudioSource2_* source = nullptr;
  kyxAudioListener_* listener = nullptr;
  // The 3 expected in the table belongs to a geometry created with 1; the other kinds take no such
  // argument.
  ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 1, &geometry), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateControlVolume)(context, &volume), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateSource)(context, &source, nullptr), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateListener)(context, &listener, nullptr), 0);
  struct Family {
    const char* what;
    void* handle;
    // The word a handle has right after creation, so it is compared before the first set call.
    std::uint32_t initial;
    std::int32_t (*get)(void*, std::uint32_t*);
    std::int32_t (*set)(void*, std::uint32_t);
    std::int32_t (*setFlag)(void*, std::uint32_t, std::int32_t);
  };
#define KYXA_FLAGS(Kind, handle, initial)                                                             \
  Family {                                                                                            \
    #Kind, handle, initial,                                                                           \
        reinterpret_cast<std::int32_t (*)(void*, std::uint32_t*)>(KYXA(kyxAudio_##Kind##GetFlags)),  \
        reinterpret_cast<std::int32_t (*)(void*, std::uint32_t)>(KYXA(kyxAudio_##Kind##SetFlags)),   \
        reinterpret_cast<std::int32_t (*)(void*, std::uint32_t, std::int32_t)>(KYXA(kyxAudio_##Kind##SetFlag)) \
  }
  // The handles are copied into the rows here, so the create calls must come first.
  const Family families[] = {KYXA_FLAGS(Geometry, geometry, 3u), KYXA_FLAGS(Object, object, 1u),
                             KYXA_FLAGS(ControlVolume, volume, 1u), KYXA_FLAGS(Source, source, 0x1EFu),
                             KYXA_FLAGS(Listener, listener, 0x3Fu)};
#undef KYXA_FLAGS
  for (const Family& family : families) {
    SCOPED_TRACE(family.what);
    std::uint32_t flags = 0;
    ASSERT_EQ(family.get(family.handle, &flags), 0);
    EXPECT_EQ(flags, family.initial);
    // 0xF0 replaces the whole word, setting 0x3 gives 0xF3, and clearing 0x30 gives 0xC3. The 7
    // shows that a nonzero value other than 1 also means set and is not itself stored.
    ASSERT_EQ(family.set(family.handle, 0xF0u), 0);
    ASSERT_EQ(family.setFlag(family.handle, 0x3u, 7), 0);
    ASSERT_EQ(family.setFlag(family.handle, 0x30u, 0), 0);
    ASSERT_EQ(family.get(family.handle, &flags), 0);
    EXPECT_EQ(flags, 0xC3u);
    EXPECT_EQ(family.get(family.handle, nullptr), 2001);
    EXPECT_EQ(family.get(nullptr, &flags), 2001);
    EXPECT_EQ(family.set(nullptr, 0), 2001);
    EXPECT_EQ(family.setFlag(nullptr, 1, 1), 2001);
  }
}

TEST_F(SceneApi, UserDataFamiliesStoreAnyPointer) {
  kyxAudioGeometry_* geometry = nullptr;
  kyxAudioSource2_* source = nullptr;
  kyxAudioListener_* listener = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 0, &geometry), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateSource)(context, &source, nullptr), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateListener)(context, &listener, nullptr), 0);
  struct Family {
    const char* what;
    void* handle;
    std::int32_t (*get)(void*, void**);
    std::int32_t (*set)(void*, void*);
  };
// Pastes the kind into its GetUserData and SetUserData names and casts both to take a void*
// handle, so one loop can run them.
#define KYXA_USER_DATA(Kind, handle)                                                                   \
  Family {                                                                                             \
    #Kind, handle, reinterpret_cast<std::int32_t (*)(void*, void**)>(KYXA(kyxAudio_##Kind##GetUserData)), \
        reinterpret_cast<std::int32_t (*)(void*, void*)>(KYXA(kyxAudio_##Kind##SetUserData))           \
  }
  const Family families[] = {KYXA_USER_DATA(Scene, scene), KYXA_USER_DATA(Object, object),
                             KYXA_USER_DATA(Geometry, geometry), KYXA_USER_DATA(Source, source),
                             KYXA_USER_DATA(Listener, listener)};
#undef KYXA_USER_DATA
  int marker = 0;
  for (const Family& family : families) {
    SCOPED_TRACE(family.what);
    // Starts as the marker, so reading null proves both that a new handle holds no user data and
    // that the getter wrote its output.
    void* stored = &marker;
    ASSERT_EQ(family.get(family.handle, &stored), 0);
    EXPECT_EQ(stored, nullptr);
    ASSERT_EQ(family.set(family.handle, &marker), 0);
    ASSERT_EQ(family.get(family.handle, &stored), 0);
    EXPECT_EQ(stored, &marker);
    // Null is a valid value to store and clears the earlier one; a null handle or a null output is
    // what gets 2001.
    ASSERT_EQ(family.set(family.handle, nullptr), 0);
    ASSERT_EQ(family.get(family.handle, &stored), 0);
    EXPECT_EQ(stored, nullptr);
    EXPECT_EQ(family.get(family.handle, nullptr), 2001);
    EXPECT_EQ(family.set(nullptr, &marker), 2001);
  }
}

}  // namespace
