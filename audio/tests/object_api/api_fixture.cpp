#include "object_api/api_fixture.h"

#include "testkit/export_check.h"

void ObjectApi::SetUp() {
  LibraryFixture::SetUp();
  auto symbols = testkit::exportedSymbols(path());
  ASSERT_TRUE(symbols) << symbols.error();
  for (const auto& symbol : *symbols) symbols_[testkit::sourceName(symbol)] = symbol;

  kyxAudioContextConfiguration configuration;
  ASSERT_EQ(KYXA(kyxAudio_InitializeContextConfiguration)(&configuration), 0);
  configuration.flags |= KYX_AUDIO_CONTEXT_DEFER_POOLS;
  ASSERT_EQ(KYXA(kyxAudio_CreateContext2)(&context, &configuration), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateContext2)(&other, &configuration), 0);
}

void ObjectApi::TearDown() {
  if (context) KYXA(kyxAudio_DestroyContext2)(context);
  if (other) KYXA(kyxAudio_DestroyContext2)(other);
  LibraryFixture::TearDown();
}
