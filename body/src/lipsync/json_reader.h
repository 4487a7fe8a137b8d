#pragma once
// Typed readers over RapidJSON values: a missing key or a value of another type
// gives the default (the second is logged); the float arrays and the file loader
// are the readers that fail.

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace LipSync {

std::string readString(const rapidjson::Value& value, const char* key, const std::string& fallback);
std::uint32_t readUnsigned(const rapidjson::Value& value, const char* key, std::uint32_t fallback);
std::int32_t readInt(const rapidjson::Value& value, const char* key, std::int32_t fallback);
double readDouble(const rapidjson::Value& value, const char* key, double fallback);
float readFloat(const rapidjson::Value& value, const char* key, float fallback);
bool readBool(const rapidjson::Value& value, const char* key, bool fallback);

// Throws "Input is not a JSON object" or "Key <key> did not exist in JSON file!".
std::vector<float> readFloatArray(const rapidjson::Value& value, const char* key);

// Parses a whole file into document; false (and a log line) when it cannot be
// opened or parsed.
bool loadJsonFile(const std::string& path, rapidjson::Document& document);

}  // namespace LipSync
