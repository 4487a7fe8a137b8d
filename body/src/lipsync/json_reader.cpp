/*
 * Loads JSON text into a document and pulls typed values out of it by key. Each scalar reader
 * hands a type test and a getter to one shared template, which chooses between the stored value
 * and the caller's fallback. The float array reader has no fallback to give and throws instead. A
 * caller loads a document first, then passes it or an object inside it to the readers, which keep
 * no state between calls.
 */
#include "lipsync/json_reader.h"

#include <rapidjson/document.h>
#include <rapidjson/istreamwrapper.h>

#include <fstream>
#include <stdexcept>

#include "lipsync/log_channels.h"

namespace LipSync {

namespace {

constexpr int kError = 1;
constexpr int kWarning = 2;

// Runs get only after accepts has agreed, because RapidJSON getters assert on a value of another
// type. An absent key is silent; only a present key of the wrong type is logged.
template <typename T, typename Accepts, typename Get>
T readTyped(const rapidjson::Value& value, const char* key, T fallback, const char* typeName, Accepts accepts,
            Get get) {
  // FindMember asserts on anything but an object, so this test has to come first.
  if (!value.IsObject()) return fallback;
  const auto member = value.FindMember(key);
  if (member == value.MemberEnd()) return fallback;
  if (accepts(member->value)) return get(member->value);
  rapidJsonChannel.log(kError, "Item type mismatch, expected: {}, returning default value.", typeName);
  return fallback;
}

}  // namespace

std::string readString(const rapidjson::Value& value, const char* key, const std::string& fallback) {
  // Passing the length keeps strings that contain a NUL character whole.
  return readTyped<std::string>(
      value, key, fallback, "std::string", [](const rapidjson::Value& v) { return v.IsString(); },
      [](const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); });
}

std::uint32_t readUnsigned(const rapidjson::Value& value, const char* key, std::uint32_t fallback) {
  // The test covers range as well as type: 3000000000 is accepted, while -1 and 1.5 give the
  // fallback.
  return readTyped<std::uint32_t>(
      value, key, fallback, "unsigned int", [](const rapidjson::Value& v) { return v.IsUint(); },
      [](const rapidjson::Value& v) { return v.GetUint(); });
}

std::int32_t readInt(const rapidjson::Value& value, const char* key, std::int32_t fallback) {
  return readTyped<std::int32_t>(
      value, key, fallback, "int", [](const rapidjson::Value& v) { return v.IsInt(); },
      [](const rapidjson::Value& v) { return v.GetInt(); });
}

double readDouble(const rapidjson::Value& value, const char* key, double fallback) {
  // Integers that a double can't hold exactly are refused: 9007199254740993 gives the fallback.
  return readTyped<double>(
      value, key, fallback, "double", [](const rapidjson::Value& v) { return v.IsNumber() && v.IsLosslessDouble(); },
      [](const rapidjson::Value& v) { return v.GetDouble(); });
}

float readFloat(const rapidjson::Value& value, const char* key, float fallback) {
  // Accepts any number and rounds it to the nearest float, so 16777217 is read as 16777216.
  return readTyped<float>(
      value, key, fallback, "float", [](const rapidjson::Value& v) { return v.IsNumber(); },
      [](const rapidjson::Value& v) { return static_cast<float>(v.GetDouble()); });
}

bool readBool(const rapidjson::Value& value, const char* key, bool fallback) {
  return readTyped<bool>(
      value, key, fallback, "bool", [](const rapidjson::Value& v) { return v.IsBool(); },
      [](const rapidjson::Value& v) { return v.GetBool(); });
}

std::vector<float> readFloatArray(const rapidjson::Value& value, const char* key) {
  if (!value.IsObject()) throw std::runtime_error("Input is not a JSON object");
  const auto member = value.FindMember(key);
  // One message serves three cases: an absent key, a value that is not an array, and an array with
  // a non-numeric element.
  const auto missing = [key] { return std::runtime_error(std::string("Key ") + key + " did not exist in JSON file!"); };
  if (member == value.MemberEnd() || !member->value.IsArray()) throw missing();
  std::vector<float> values;
  values.reserve(member->value.Size());
  for (const auto& element : member->value.GetArray()) {
    if (!element.IsNumber()) throw missing();
    values.push_back(static_cast<float>(element.GetDouble()));
  }
  return values;
}

bool loadJsonFile(const std::string& path, rapidjson::Document& document) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    rapidJsonChannel.log(kWarning, "File: {} cannot be opened. Please check the filepath", path);
    return false;
  }
  rapidjson::IStreamWrapper stream(file);
  // Iteratively, so that deep nesting takes heap rather than stack.
  document.ParseStream<rapidjson::kParseIterativeFlag>(stream);
  if (document.HasParseError()) {
    rapidJsonChannel.log(kError, "Parse error when loading JSON from {}!", path);
    return false;
  }
  return true;
}

}  // namespace LipSync
