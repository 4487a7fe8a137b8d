#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "kyxAvatar.h"

typedef struct json_t json_t;

namespace kyxavatar {

class BuiltinAssetArchive;

// The value rules shared by the material and face forms: a value of the wrong shape
// keeps the whole default.

// object[key] as an array of exactly n numbers (n is 2 or 4), into out[0..n).
void ReadNumberArray(const json_t* object, const char* key, float* out, std::size_t n);
// object[key] as an object whose "x", "y", "z" and "w" are all numbers.
AvatarVector4f ReadVectorObject(const json_t* object, const char* key, AvatarVector4f fallback);
// object[key] as an integer from 0 to last; anything else reads as 0.
std::int32_t ReadEnumInteger(const json_t* object, const char* key, std::int32_t last);
// The code of the first word the text of object[key] begins with; 0 otherwise.
std::int32_t ReadEnumWord(const json_t* object, const char* key,
                          std::initializer_list<std::pair<const char*, std::int32_t>> words);
// object[key] only when it is a JSON real.
float ReadReal(const json_t* object, const char* key, float fallback);
// A texture id string (automatic base) that names a built-in texture; 0 otherwise.
std::uint64_t ReadBuiltinTextureId(const json_t* object, const char* key, const BuiltinAssetArchive& archive);

inline constexpr AvatarVector4f kGrey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr AvatarVector4f kZero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr AvatarVector4f kUpAxis{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr AvatarVector4f kOne{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr AvatarVector4f kUnitScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

}  // namespace kyxavatar
