/*
 * Checks that the default setters for blink and gaze clips replace whatever was there before, and
 * that a FaceLayer built from them reports the same names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/clip.h"
#include "animation/layers/face_layer.h"
#include "behavior/nodes/avatar/layer_clip_defaults.h"

namespace {

// A clip without a name gets a placeholder text, so it shows up as a mismatch instead of vanishing
// from the list.
std::vector<std::string> names(const std::vector<animation::NamedClipRef>& clips) {
  std::vector<std::string> result;
  for (const auto& clip : clips) result.push_back(clip.name.value_or("<none>"));
  return result;
}

TEST(FaceLayerDefaults, BlinkClipsAreExactlyTheEyelidsAndBrows) {
  const std::vector<std::string> expected{"eyeDirection_eyesClosed_eyeLids", "eyeDirection_eyesClosed_brows"};
  for (std::size_t size : {0u, 1u, 5u}) {
    // Empty, shorter and longer lists, filled with old names, must all come out as the same two
    // clips.
    std::vector<animation::NamedClipRef> clips(size, animation::NamedClipRef(std::string("old")));
    animation::configureBlinkDefaults(clips);
    EXPECT_EQ(names(clips), expected) << size;
  }
}

TEST(FaceLayerDefaults, GazeClipsAndLimits) {
  animation::FaceLayerSettings settings;
  // A clip object is planted in slot 2 so that a setter changing only the names would be caught.
  settings.gazeClips[2].clip = std::make_shared<animation::Clip>();
  animation::configureEyeDirectionDefaults(settings);
  EXPECT_EQ(settings.gazeClips[0].name, "eyeDirection_lookUp");
  EXPECT_EQ(settings.gazeClips[5].name, "eyeDirection_R_lookRight");
  EXPECT_EQ(settings.gazeClips[2].clip, nullptr) << "each reference is emptied first";
  EXPECT_EQ(settings.upLimit, 90.0f);
  EXPECT_EQ(settings.downLimit, -45.0f);
  EXPECT_EQ(settings.horizontalLimit, 95.0f);

  std::vector<animation::NamedClipRef> blink;
  animation::configureBlinkDefaults(blink);
  const animation::VisemeDefaults visemes = animation::configureVisemeDefaults();
  const animation::FaceLayer face(nullptr, 500, nullptr, blink, settings, &visemes);
  EXPECT_EQ(names(face.blinkClips()), names(blink)) << "the face layer keeps its defaults";
  EXPECT_EQ(face.settings().gazeClips[1].name, "eyeDirection_lookDown");
}

}  // namespace
