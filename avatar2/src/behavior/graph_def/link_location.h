#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace avatar::behavior::intermediate {

class InputConnection;
class OutputConnection;

// One end of a link in parsed form: node, path through compound properties, port and
// array index or key.
struct LinkLocation {
  static constexpr std::int32_t kInput = 0;
  static constexpr std::int32_t kOutput = 1;
  static constexpr std::int32_t kUnset = 2;

  LinkLocation() = default;
  // The location of a connection of the intermediate model.
  LinkLocation(const InputConnection& connection, std::int32_t direction);
  LinkLocation(const OutputConnection& connection, std::int32_t direction);

  // node, ".property[index]" steps, ":port", then "[index]" or "[key]".
  std::string toString() const;

  std::string text;
  std::string nodeName;
  std::vector<std::pair<std::string, std::string>> path;  // property name, index text
  std::int32_t direction = kUnset;
  std::string memberName;
  std::int32_t arrayIndex = -1;
  std::string key;
};

}  // namespace avatar::behavior::intermediate
