/*
 * Reads a face key by key, each field with its own default, so one malformed value does not
 * disturb the others.
 */
#include "materials/face_parameters.h"

#include "materials/json_values.h"

namespace kyxavatar {

void ParseFaceParameters(AvatarFaceParameters& face, const json_t* object) {
  constexpr AvatarVector4f kWhite{1, 1, 1, 1};
  constexpr AvatarVector4f kDarkHair{0.17f, 0.17f, 0.17f, 1};
  face.irisColor = ReadVectorObject(object, "iris_base_color", {0, 0.5f, 0, 1});
  face.scleraColor = ReadVectorObject(object, "sclera_base_color", kWhite);
  face.lashColor = ReadVectorObject(object, "lash_base_color", kDarkHair);
  face.browColor = ReadVectorObject(object, "brow_base_color", kDarkHair);
  face.lipColor = ReadVectorObject(object, "lip_base_color", {0.16f, 0.06f, 0.06f, 1});
  face.teethColor = ReadVectorObject(object, "teeth_base_color", kWhite);
  face.gumColor = ReadVectorObject(object, "gum_base_color", {0.5f, 0, 0, 1});
  // ReadReal accepts JSON reals only: 1.0 is taken, while the integer 1 leaves the default of 0.0
  // here and 0.2 below.
  face.browLashIntensity = ReadReal(object, "brow_lash_intensity", 0.0f);
  face.lipSmoothness = ReadReal(object, "lip_smoothness", 0.2f);
}

}  // namespace kyxavatar
