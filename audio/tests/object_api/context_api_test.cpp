// Contexts, configuration records and creating and destroying objects, through the
// library's exports.

#include "object_api/api_fixture.h"

namespace {

using ContextApi = ObjectApi;

// The local record hides the fixture's context handle of the same name.
TEST_F(ContextApi, InitialisersWriteTheDefaults) {
  kyxAudioContextConfiguration context{};
  // Set beforehand, so that the 0 read below must have been written by the initialiser.
  context.reserved0 = 7;
  ASSERT_EQ(KYXA(kyxAudio_InitializeContextConfiguration)(&context), 0);
  EXPECT_EQ(context.flags, 0x0D7859FFu);
  EXPECT_EQ(context.sampleRate, 44100u);
  EXPECT_EQ(context.firstCount, 4u);
  EXPECT_EQ(context.reserved0, 0u);
  EXPECT_EQ(context.secondCount, 3u);
  EXPECT_EQ(context.thirdCount, 1u);
  EXPECT_EQ(context.axes[1][1], 1.0f);
  EXPECT_EQ(context.axes[0][1], 0.0f);

  // This record and the two after it start without values, so what is compared below comes from
  // the initialisers.
  kyxAudioSourceConfiguration source;
  ASSERT_EQ(KYXA(kyxAudio_InitializeSourceConfiguration)(&source), 0);
  EXPECT_EQ(source.flags, 0x1EFu);
  EXPECT_EQ(source.layout.type, 1);
  EXPECT_EQ(source.layout.channelCount, 1u);
  kyxAudioListenerConfiguration listener;
  ASSERT_EQ(KYXA(kyxAudio_InitializeListenerConfiguration)(&listener), 0);
  EXPECT_EQ(listener.flags, 0x3Fu);
  EXPECT_EQ(listener.layout.type, 3);
  EXPECT_EQ(listener.layout.channelCount, 2u);
  kyxa::kyxAudioMeshSimplificationParameters mesh;
  ASSERT_EQ(KYXA(kyxAudio_GeometryInitializeMeshSimplificationParameters)(&mesh), 0);
  EXPECT_EQ(mesh.flags, 0u);
  EXPECT_EQ(mesh.unitScale, 1.0f);
  EXPECT_EQ(mesh.tolerance, 0.1f);
  EXPECT_EQ(mesh.diffractionAngle, 10.0f);
  EXPECT_EQ(mesh.diffractionQuadLength, 0.5f);
  EXPECT_EQ(mesh.threadCount, 0u);

  // A null record is refused with 2001, the same code that null handles and null out pointers get
  // in the tests below.
  EXPECT_EQ(KYXA(kyxAudio_InitializeContextConfiguration)(nullptr), 2001);
  EXPECT_EQ(KYXA(kyxAudio_InitializeSourceConfiguration)(nullptr), 2001);
  EXPECT_EQ(KYXA(kyxAudio_InitializeListenerConfiguration)(nullptr), 2001);
  EXPECT_EQ(KYXA(kyxAudio_GeometryInitializeMeshSimplificationParameters)(nullptr), 2001);
}

TEST_F(ContextApi, ContextCallsAnswerTheirCodes) {
  // Without a place for the handle the create is refused, while a null configuration alone is
  // accepted, as the next create shows.
  EXPECT_EQ(KYXA(kyxAudio_CreateContext2)(nullptr, nullptr), 2001);
  kyxAudioContext_* made = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateContext2)(&made, nullptr), 0);  // built-in defaults, pools started
  EXPECT_EQ(KYXA(kyxAudio_DestroyContext2)(made), 0);
  EXPECT_EQ(KYXA(kyxAudio_DestroyContext2)(nullptr), 2001);

  // The fixture's contexts were created with their pools deferred, so this is the first call that
  // starts them.
  EXPECT_EQ(KYXA(kyxAudio_ContextInitialize)(context), 0);
  EXPECT_EQ(KYXA(kyxAudio_ContextDeinitialize)(context), 0);
  EXPECT_EQ(KYXA(kyxAudio_ContextInitialize)(nullptr), 2001);
  EXPECT_EQ(KYXA(kyxAudio_ContextDeinitialize)(nullptr), 2001);

  float value = 0;
  EXPECT_EQ(KYXA(kyxAudio_ContextGetPropertyf)(context, 0, nullptr), 2001);
  // The pointer is valid this time, so the refusal is for the property index.
  EXPECT_EQ(KYXA(kyxAudio_ContextGetPropertyf)(context, 10000, &value), 2001);
  EXPECT_EQ(KYXA(kyxAudio_ContextSetPropertyf)(nullptr, 0, 1.0f), 2001);
  float centres[4] = {};
  // Room for four centres is enough; a count of 3 or 0 is refused with 2001.
  EXPECT_EQ(KYXA(kyxAudio_ContextGetFrequencyBandCenters)(context, centres, 4), 0);
  EXPECT_NEAR(centres[0], 83.9f, 0.1f);
  EXPECT_EQ(KYXA(kyxAudio_ContextGetFrequencyBandCenters)(context, centres, 0), 2001);
  EXPECT_EQ(KYXA(kyxAudio_ContextGetFrequencyBandCenters)(context, centres, 3), 2001);
  EXPECT_EQ(KYXA(kyxAudio_SetSampleRate)(context, 48000), 0);
  EXPECT_EQ(KYXA(kyxAudio_SetSampleRate)(nullptr, 48000), 2001);
  EXPECT_EQ(KYXA(kyxAudio_ContextSetThreadAffinity)(nullptr, 1), 2001);
}

TEST_F(ContextApi, SetFlagChangesOnlyItsBits) {
  kyxAudioContextFlags flags = 0;
  // The default flags lack 0x2000000. Setting it gives 0x0F7859FF, and clearing it has to bring
  // back exactly the default.
  ASSERT_EQ(KYXA(kyxAudio_ContextSetFlags)(context, 0x0D7859FFu | 0x2000000u), 0);
  ASSERT_EQ(KYXA(kyxAudio_ContextSetFlag)(context, 0x2000000u, 0), 0);
  ASSERT_EQ(KYXA(kyxAudio_ContextGetFlags)(context, &flags), 0);
  EXPECT_EQ(flags, 0x0D7859FFu);
  // Setting 0x200 turns the 9 in 0x59FF into a B and must leave the other digits as they are.
  ASSERT_EQ(KYXA(kyxAudio_ContextSetFlag)(context, 0x200u, 1), 0);
  ASSERT_EQ(KYXA(kyxAudio_ContextGetFlags)(context, &flags), 0);
  EXPECT_EQ(flags, 0x0D785BFFu);
  EXPECT_EQ(KYXA(kyxAudio_ContextGetFlags)(context, nullptr), 2001);
  EXPECT_EQ(KYXA(kyxAudio_ContextSetFlag)(nullptr, 1, 1), 2001);
}

TEST_F(ContextApi, CreatesCheckTheirArguments) {
  kyxAudioGeometry_* geometry = nullptr;
  kyxAudioSource2_* source = nullptr;
  kyxAudioListener_* listener = nullptr;
  // Each record holds its flags, then the layout as type and channel count. {3, 4} is refused for
  // a source although type 3 is the listener's default layout, while {7, 4} is accepted for both.
  const kyxAudioSourceConfiguration ambisonicSource{0x1EF, {3, 4}};
  const kyxAudioSourceConfiguration quadSource{0x1EF, {7, 4}};
  const kyxAudioSourceConfiguration silentSource{0x1EF, {1, 0}};
  const kyxAudioListenerConfiguration layout8{0x3F, {8, 2}};
  // Type 3 is the listener's default, so the missing channels are what gets this one refused.
  const kyxAudioListenerConfiguration noChannels{0x3F, {3, 0}};
  const kyxAudioListenerConfiguration layout7{0x3F, {7, 4}};
  struct Case {
    const char* what;
    std::int32_t code;
    std::int32_t result;
  };
  // The calls run while the array is being filled, from top to bottom, so their results and
  // handles are settled before the first comparison. Geometry types 2 and -1 are both refused, but
  // with different codes, 2001 and 2017.
  const Case cases[] = {
      {"geometry type 2", 2001, KYXA(kyxAudio_CreateGeometry)(context, 2, &geometry)},
      {"geometry type -1", 2017, KYXA(kyxAudio_CreateGeometry)(context, -1, &geometry)},
      {"geometry without out", 2001, KYXA(kyxAudio_CreateGeometry)(context, 0, nullptr)},
      {"source of layout 3", 2001, KYXA(kyxAudio_CreateSource)(context, &source, &ambisonicSource)},
      {"source without channels", 2001, KYXA(kyxAudio_CreateSource)(context, &source, &silentSource)},
      {"source of layout 7", 0, KYXA(kyxAudio_CreateSource)(context, &source, &quadSource)},
      {"listener of layout 8", 2001, KYXA(kyxAudio_CreateListener)(context, &listener, &layout8)},
      {"listener without channels", 2001, KYXA(kyxAudio_CreateListener)(context, &listener, &noChannels)},
      {"listener of layout 7", 0, KYXA(kyxAudio_CreateListener)(context, &listener, &layout7)},
      {"scene without context", 2001, KYXA(kyxAudio_CreateScene)(nullptr, nullptr, nullptr)},
      {"material without out", 2001, KYXA(kyxAudio_CreateMaterial)(context, nullptr)},
      {"control volume without context", 2001, KYXA(kyxAudio_CreateControlVolume)(nullptr, nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.code) << c.what;
  EXPECT_EQ(geometry, nullptr);  // refused creates write no handle
  kyxAudioSourceConfiguration read{};
  // The handle comes from the one accepted source create, and its layout must be the one passed in
  // rather than the default of type 1 with one channel.
  ASSERT_EQ(KYXA(kyxAudio_GetSourceConfiguration)(source, &read), 0);
  EXPECT_EQ(read.layout.type, 7);
  EXPECT_EQ(read.layout.channelCount, 4u);
}

// The handles stay independent: nothing is added to the scene or set on the object, so the order
// of the destroys says nothing about linked objects.
TEST_F(ContextApi, EveryKindIsCreatedAndDestroyed) {
  kyxAudioScene_* scene = nullptr;
  kyxAudioSource2_* source = nullptr;
  kyxAudioListener_* listener = nullptr;
  kyxAudioObject_* object = nullptr;
  kyxAudioGeometry_* mesh = nullptr;
  kyxAudioGeometry_* sphere = nullptr;
  kyxAudioMaterial_* material = nullptr;
  kyxAudioControlVolume_* volume = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateScene)(context, &scene, nullptr), 0);
  // Sources and listeners accept a null configuration, unlike the null out pointer that gets a
  // geometry or material refused.
  ASSERT_EQ(KYXA(kyxAudio_CreateSource)(context, &source, nullptr), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateListener)(context, &listener, nullptr), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateObject)(context, &object, nullptr), 0);
  // Type 0 is a mesh and type 1 a sphere; the same destroy call releases both.
  ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 0, &mesh), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 1, &sphere), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateMaterial)(context, &material), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateControlVolume)(context, &volume), 0);

  EXPECT_EQ(KYXA(kyxAudio_DestroyScene)(scene), 0);
  EXPECT_EQ(KYXA(kyxAudio_DestroySource)(source), 0);
  EXPECT_EQ(KYXA(kyxAudio_DestroyListener)(listener), 0);
  EXPECT_EQ(KYXA(kyxAudio_DestroyObject)(object), 0);
  EXPECT_EQ(KYXA(kyxAudio_DestroyGeometry)(mesh), 0);
  EXPECT_EQ(KYXA(kyxAudio_DestroyGeometry)(sphere), 0);
  EXPECT_EQ(KYXA(kyxAudio_DestroyMaterial)(material), 0);
  EXPECT_EQ(KYXA(kyxAudio_DestroyControlVolume)(volume), 0);

  // Destroying null is reported as an error, not passed over as a success.
  const std::int32_t nulls[] = {
      KYXA(kyxAudio_DestroyScene)(nullptr),    KYXA(kyxAudio_DestroySource)(nullptr),
      KYXA(kyxAudio_DestroyListener)(nullptr), KYXA(kyxAudio_DestroyObject)(nullptr),
      KYXA(kyxAudio_DestroyGeometry)(nullptr), KYXA(kyxAudio_DestroyMaterial)(nullptr),
      KYXA(kyxAudio_DestroyControlVolume)(nullptr)};
  for (std::int32_t code : nulls) EXPECT_EQ(code, 2001);
}

}  // namespace
