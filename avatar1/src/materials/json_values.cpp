/*
 * Reads single values out of a JSON object for the material and face parsers. Lookups lean on
 * jansson returning null for an absent key or a parent that is not an object, and its type checks
 * being false for null, so callers may pass a missing object and get the fallback.
 */
#include "materials/json_values.h"

#include <jansson.h>

#include <cstdlib>
#include <cstring>

#include "archive/builtin_archive.h"

namespace kyxavatar {

void ReadNumberArray(const json_t* object, const char* key, float* out, std::size_t n) {
  const json_t* array = json_object_get(object, key);
  if (!json_is_array(array) || json_array_size(array) != n) return;
  // The whole array is checked before the first write, so [1, "a"] leaves out untouched instead of
  // half replaced.
  for (std::size_t i = 0; i < n; ++i)
    if (!json_is_number(json_array_get(array, i))) return;
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(json_number_value(json_array_get(array, i)));
}

AvatarVector4f ReadVectorObject(const json_t* object, const char* key, AvatarVector4f fallback) {
  const json_t* vector = json_object_get(object, key);
  const json_t* x = json_object_get(vector, "x");
  const json_t* y = json_object_get(vector, "y");
  const json_t* z = json_object_get(vector, "z");
  const json_t* w = json_object_get(vector, "w");
  if (!json_is_number(x) || !json_is_number(y) || !json_is_number(z) || !json_is_number(w)) return fallback;
  return {static_cast<float>(json_number_value(x)), static_cast<float>(json_number_value(y)),
          static_cast<float>(json_number_value(z)), static_cast<float>(json_number_value(w))};
}

std::int32_t ReadEnumInteger(const json_t* object, const char* key, std::int32_t last) {
  const json_t* value = json_object_get(object, key);
  if (!json_is_integer(value)) return 0;
  const json_int_t code = json_integer_value(value);
  // The range is tested at full width before narrowing; 4294967297 cast first would become 1 and
  // pass.
  return code >= 0 && code <= last ? static_cast<std::int32_t>(code) : 0;
}

std::int32_t ReadEnumWord(const json_t* object, const char* key,
                          std::initializer_list<std::pair<const char*, std::int32_t>> words) {
  const char* text = json_string_value(json_object_get(object, key));
  if (text == nullptr) return 0;
  // Matching is by prefix and in list order, so a word that begins another one must come after it.
  for (const auto& [word, code] : words)
    if (std::strncmp(text, word, std::strlen(word)) == 0) return code;
  return 0;
}

float ReadReal(const json_t* object, const char* key, float fallback) {
  const json_t* value = json_object_get(object, key);
  return json_is_real(value) ? static_cast<float>(json_real_value(value)) : fallback;
}

std::uint64_t ReadBuiltinTextureId(const json_t* object, const char* key, const BuiltinAssetArchive& archive) {
  const char* text = json_string_value(json_object_get(object, key));
  if (text == nullptr) return 0;
  // Base 0 lets the prefix decide: "0x10" is 16, "010" is 8 and "10" is 10. Text without a leading
  // number gives 0, which counts as no texture.
  const std::uint64_t id = std::strtoull(text, nullptr, 0);
  return id != 0 && archive.findPath(id) != nullptr ? id : 0;
}

}  // namespace kyxavatar
