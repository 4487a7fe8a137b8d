/*
 * Checks the rules for entity load settings and the two ready-made templates. The validity cases
 * each start from the defaults, apply one change and compare isValid with the expected answer. The
 * remaining tests compare whole structures byte by byte, so a new field that differs shows up
 * without being listed here.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "loading/load_info.h"
#include "loading/load_settings.h"

namespace {

struct ValidityCase {
  const char* what;
  // A plain function pointer is enough, since the lambdas below capture nothing.
  void (*change)(kyxAvatar2EntityLoadSettings&);
  bool valid;
};
void PrintTo(const ValidityCase& c, std::ostream* os) { *os << c.what; }

class LoadSettingsValidity : public testing::TestWithParam<ValidityCase> {};

TEST_P(LoadSettingsValidity, FollowsTheRules) {
  // Starting from settings that are valid themselves means a refusal can only come from the case's
  // own change.
  kyxAvatar2EntityLoadSettings settings = loading::defaultLoadSettings();
  GetParam().change(settings);
  EXPECT_EQ(loading::isValid(settings), GetParam().valid) << GetParam().what;
}

// The budget cases sit on both sides of the limit at the default quality: 81919 is refused and
// 81920 accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSettingsValidity,
    testing::Values(
        ValidityCase{"default", [](kyxAvatar2EntityLoadSettings&) {}, true},
        ValidityCase{"minimum", [](kyxAvatar2EntityLoadSettings& s) { s = loading::minimumLoadSettings(); }, true},
        ValidityCase{"no lods", [](kyxAvatar2EntityLoadSettings& s) { s.lodFlags = 0; }, false},
        ValidityCase{"no manifestations", [](kyxAvatar2EntityLoadSettings& s) { s.manifestationFlags = 0; }, false},
        ValidityCase{"no views", [](kyxAvatar2EntityLoadSettings& s) { s.viewFlags = 0; }, false},
        ValidityCase{"quality 3", [](kyxAvatar2EntityLoadSettings& s) { s.quality = 3; }, false},
        // A host that writes the quality as a signed -1 is refused: no such level exists.
        ValidityCase{"quality -1",
                     [](kyxAvatar2EntityLoadSettings& s) {
                       const std::int32_t negative = -1;
                       // Copies the four bytes of -1 unchanged, as a host with a signed field
                       // would leave them.
                       std::memcpy(&s.quality, &negative, sizeof negative);
                     },
                     false},
        ValidityCase{"six lods with morphs", [](kyxAvatar2EntityLoadSettings& s) { s.numLodsWithMorphs = 6; }, false},
        ValidityCase{"budget 81919", [](kyxAvatar2EntityLoadSettings& s) { s.maxTextureMemoryBytes = 81919; }, false},
        ValidityCase{"budget 81920", [](kyxAvatar2EntityLoadSettings& s) { s.maxTextureMemoryBytes = 81920; }, true},
        ValidityCase{"quality 2 needs no budget",
                     [](kyxAvatar2EntityLoadSettings& s) {
                       s.quality = 2;
                       // A budget of 0 is far below 81920 but passes, because quality 2 lifts the
                       // minimum.
                       s.maxTextureMemoryBytes = 0;
                     },
                     true}),
    [](const testing::TestParamInfo<ValidityCase>& info) {
      std::string name = info.param.what;
      // Test names allow only letters, digits and underscores, so "quality -1" becomes
      // "quality__1". The cast keeps a negative char out of isalnum, where it would be undefined.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(LoadSettingsTemplates, DifferOnlyInLodsQualityBudgetAndMorphLods) {
  kyxAvatar2EntityLoadSettings minimum = loading::minimumLoadSettings();
  const kyxAvatar2EntityLoadSettings defaults = loading::defaultLoadSettings();
  EXPECT_EQ(minimum.lodFlags, 20u);
  EXPECT_EQ(minimum.quality, 2u);
  EXPECT_EQ(minimum.maxTextureMemoryBytes, 0u);
  EXPECT_EQ(minimum.numLodsWithMorphs, 1u);
  // Once these four fields are copied over, equal bytes prove that the templates agree everywhere
  // else.
  minimum.lodFlags = defaults.lodFlags;
  minimum.quality = defaults.quality;
  minimum.maxTextureMemoryBytes = defaults.maxTextureMemoryBytes;
  minimum.numLodsWithMorphs = defaults.numLodsWithMorphs;
  EXPECT_EQ(std::memcmp(&minimum, &defaults, sizeof minimum), 0);
}

TEST(LoadInfo, WithoutEntityCarriesTheDefaults) {
  const loading::LoadInfo info;
  const kyxAvatar2EntityLoadSettings defaults = loading::defaultLoadSettings();
  EXPECT_EQ(info.entityId, 0);
  EXPECT_EQ(info.requestId, 0);
  EXPECT_EQ(std::memcmp(&info.loadSettings, &defaults, sizeof defaults), 0);
  EXPECT_EQ(info.fromSpecification, 0);
  EXPECT_EQ(info.defaultModel, 0);
  EXPECT_EQ(info.loadFlagC, 1);
  // Passing an entity id sets it in place of the default 0.
  EXPECT_EQ(loading::LoadInfo(7).entityId, 7);
}

}  // namespace
