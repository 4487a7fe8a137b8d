/*
 * Splits the text of a graph link into node name, property path, port name and keys.
 * parseLinkExpression takes the parts from splitLinkName, walks the dotted path segment by segment
 * through splitElementKey and fills the location; parseLinkString is the shorter form for texts
 * without keys. The split functions return views into the input, so it must outlive them, and a
 * malformed text is logged and answered with false.
 */
#include "behavior/link_string.h"

#include <charconv>
#include <limits>

#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "DataflowGraph";

int length(std::string_view text) { return static_cast<int>(text.size()); }

// The leading decimal integer of the key, -1 when there is none or it overflows.
std::int32_t leadingIndex(std::string_view key) {
  std::size_t digits = key.starts_with('-') ? 1 : 0;
  if (digits >= key.size() || key[digits] < '0' || key[digits] > '9') return -1;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
  // Only the error is looked at, not where parsing stopped: "12ab" gives 12, while "99999999999"
  // overflows and gives -1.
  if (error != std::errc()) return -1;
  return value;
}

}  // namespace

bool splitElementKey(std::string_view text, std::string_view& name, std::string_view& key) {
  const std::size_t open = text.find('[');
  const std::size_t close = text.find(']');
  // Without brackets key is not written, so callers pass one that starts empty.
  if (open == std::string_view::npos && close == std::string_view::npos) {
    name = text;
    return true;
  }
  if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
    name = text.substr(0, open);
    key = text.substr(open + 1, close - open - 1);
    return true;
  }
  const bool closeFirst = close != std::string_view::npos && (open == std::string_view::npos || close < open);
  KYX_LOG_AS(logger::Level::Critical, kSource,
               "Element key delimiters invalid. Opening '[' %s, closing ']' %s.%s In member expression %.*s",
               open != std::string_view::npos ? "found" : "NOT found",
               close != std::string_view::npos ? "found" : "NOT found",
               closeFirst ? " Closing ']' found BEFORE opening '['." : "", length(text), text.data());
  return false;
}

bool splitLinkName(std::string_view text, std::string_view& objectPart, std::string_view& memberName,
                   std::string_view& key) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    // memberName and key stay as they were; parseLinkString relies on that to keep its old member
    // name.
    objectPart = text;
    return true;
  }
  // Set before the checks that can fail, so the caller has the object part even when this returns
  // false.
  objectPart = text.substr(0, colon);
  if (colon + 1 == text.size()) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "No link name provided in the link string %.*s but delimiter character is found", length(text),
                 text.data());
    return false;
  }
  return splitElementKey(text.substr(colon + 1), memberName, key);
}

bool parseLinkExpression(std::string_view text, std::int32_t direction, intermediate::LinkLocation& location) {
  std::string_view objectPart;
  std::string_view memberName;
  std::string_view key;
  if (!splitLinkName(text, objectPart, memberName, key)) return false;
  std::string_view nodeName = objectPart;
  std::string_view memberPath;
  const std::size_t dot = objectPart.find('.');
  if (dot == 0) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "No node name provided in the input object expression %.*s",
                 length(objectPart), objectPart.data());
    return false;
  }
  if (dot != std::string_view::npos) {
    nodeName = objectPart.substr(0, dot);
    if (dot + 1 == objectPart.size()) {
      KYX_LOG_AS(logger::Level::Critical, kSource,
                   "No member expression provided in the object expression %.*s but delimiter character is found",
                   length(objectPart), objectPart.data());
      return false;
    }
    memberPath = objectPart.substr(dot + 1);
  }
  std::vector<std::pair<std::string, std::string>> path;
  // For "n.a[0].b" the loop starts at "a[0].b" and yields {a, 0} and {b, ""}; on the last segment
  // next is npos, which takes the rest of the text.
  while (!memberPath.empty()) {
    const std::size_t next = memberPath.find('.');
    const std::string_view segment = memberPath.substr(0, next);
    std::string_view name;
    std::string_view segmentKey;
    if (!splitElementKey(segment, name, segmentKey)) return false;
    // An empty segment is skipped, so "n.a..b" gives the same path as "n.a.b".
    if (!name.empty()) path.emplace_back(name, segmentKey);
    memberPath = next == std::string_view::npos ? std::string_view() : memberPath.substr(next + 1);
  }
  // Written only once the whole text has parsed; a failure leaves location as it was.
  location.text.assign(text);
  location.nodeName.assign(nodeName);
  location.path = std::move(path);
  location.direction = direction;
  location.memberName.assign(memberName);
  // Key "3" gives index 3 and "name" gives -1; the key text is kept in both cases.
  location.arrayIndex = key.empty() ? -1 : leadingIndex(key);
  location.key.assign(key);
  return true;
}

bool parseLinkString(std::string_view text, std::string& objectPart, std::string& memberName) {
  std::string_view object;
  std::string_view member = memberName;  // kept when the text names no member
  std::string_view key;
  const bool split = splitLinkName(text, object, member, key);
  objectPart.assign(object);
  if (split) memberName.assign(member);
  // A key makes the answer false although both strings have been filled in.
  return split && key.empty();
}

}  // namespace avatar::behavior
