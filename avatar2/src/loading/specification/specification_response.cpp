/*
 * Reads a specification response with jansson: it walks from the root to one model object along a
 * path that depends on the graph, then copies the model's strings out. The finders return how the
 * walk ended and hand the model back through a reference; Success with a null model means the path
 * held no model, which the reader turns into a parse failure. The json_t pointers are borrowed
 * from the document that parseSpecification owns, so what must outlive the call is copied into
 * ResponseValues.
 */
#include "loading/specification/specification_response.h"

#include <jansson.h>

#include "core/jansson_allocator.h"
#include "loading/specification/json_document.h"
#include "logger/logger.h"

namespace asset::specification {

namespace {

// The condition names the shape that was expected, so the log line and the message hold no
// response text.
ReadOutcome parseFailure(const std::string& condition) {
  KYX_LOG(logger::Level::Error, "Unable to parse specification json: '%s'", condition.c_str());
  return {ReadResult::ParseFailed, "Unable to parse specification json: '" + condition + "'"};
}

ReadOutcome missingParent() { return {ReadResult::ParseFailed, "Parent is null pointer"}; }

bool isAbsent(const json_t* value) { return value == nullptr || json_is_null(value); }

// The model object of graphs 1 to 3: root member, ("data" array, element 0, models key
// for graphs 1 and 3), "data" array, element 0.
ReadOutcome findListedModel(const json_t* root, bool nested, const char* rootKey, const json_t*& model) {
  const json_t* avatars = json_object_get(root, rootKey);
  // A missing or null root member means the user has no avatar; a member of another type is a
  // malformed response.
  if (isAbsent(avatars)) return {ReadResult::NoAvatar, {}};
  if (!json_is_object(avatars)) return parseFailure("json_is_object(avatars)");
  const json_t* holder = avatars;
  if (nested) {
    const json_t* outer = json_object_get(avatars, "data");
    if (outer == nullptr || !json_is_array(outer)) return parseFailure("data_ && json_is_array(data_)");
    const json_t* first = json_array_get(outer, 0);
    if (first == nullptr || !json_is_object(first)) return parseFailure("data_0 && json_is_object(data_0)");
    holder = first;
  }
  const json_t* models = json_object_get(holder, nested ? "models" : "model");
  if (models == nullptr || !json_is_object(models)) return parseFailure("model && json_is_object(model)");
  const json_t* data = json_object_get(models, "data");
  if (data == nullptr || !json_is_array(data)) return parseFailure("data && json_is_array(data)");
  // An empty array gives null here, so "data":[] returns Success without a model and the reader
  // then reports "Parent is null pointer".
  model = json_array_get(data, 0);
  return {ReadResult::Success, {}};
}

// Members are matched by substring, so the key "node" also finds "x_node_1". The scan does not
// stop at a match: a later matching member replaces the model found before. With an empty key, or
// without a match, the model stays null and the reader fails the response.
ReadOutcome findGraph4Model(const json_t* root, const std::string& fetchKey, const json_t*& model) {
  const json_t* data = json_object_get(root, "data");
  if (data == nullptr || !json_is_object(data)) return parseFailure("json_is_object(data)");
  if (json_object_size(data) == 0) return missingParent();
  const char* name = nullptr;
  json_t* member = nullptr;
  json_object_foreach(const_cast<json_t*>(data), name, member) {
    if (fetchKey.empty() || std::string_view(name).find(fetchKey) == std::string_view::npos) continue;
    if (!json_is_object(member)) return parseFailure("json_is_object(" + fetchKey + ")");
    const json_t* userAvatar = json_object_get(member, "user_avatar");
    if (isAbsent(userAvatar)) return {ReadResult::NoAvatar, {}};
    if (!json_is_object(userAvatar)) return parseFailure("json_is_object(user_avatar)");
    const char* inner = nullptr;
    json_t* candidate = nullptr;
    const json_t* last = nullptr;
    json_object_foreach(const_cast<json_t*>(userAvatar), inner, candidate) {
      // The last member whose name contains "avatar_model" wins. If none does, the model becomes
      // null, which also ends as a missing parent.
      if (std::string_view(inner).find("avatar_model") != std::string_view::npos) last = candidate;
    }
    if (last != nullptr && !json_is_object(last)) return parseFailure("json_is_object(avatar_model)");
    model = last;
  }
  return {ReadResult::Success, {}};
}

ReadOutcome findGraph5Model(const json_t* root, const std::string& rootMember, const json_t*& model) {
  const json_t* data = json_object_get(root, "data");
  if (data == nullptr || !json_is_object(data)) return parseFailure("json_is_object(data)");
  // The name must match exactly here, unlike graph 4. An unset name or a missing member reads as
  // no avatar, while a member that is JSON null is not an object and fails the parse.
  const json_t* holder = rootMember.empty() ? nullptr : json_object_get(data, rootMember.c_str());
  if (holder == nullptr) return {ReadResult::NoAvatar, {}};
  if (!json_is_object(holder)) return parseFailure("json_is_object(" + rootMember + ")");
  const json_t* found = json_object_get(holder, "avatar_model");
  if (found == nullptr || !json_is_object(found)) return parseFailure("json_is_object(avatar_model)");
  model = found;
  return {ReadResult::Success, {}};
}

// Appends a string member's text; false when it is not a string.
bool appendString(const json_t* model, const char* key, std::vector<std::string>& list) {
  // The list is untouched when this returns false, so the lists of one response can differ in
  // length.
  const json_t* value = json_object_get(model, key);
  if (value == nullptr || !json_is_string(value)) return false;
  list.emplace_back(json_string_value(value), json_string_length(value));
  return true;
}

const char* uriKey(std::uint32_t graph) {
  if (graph == 4) return "uri";
  if (graph == 5) return "domain_specific_uri";
  return "url";
}

// The "error" member as text: a string as it is, anything else serialised.
std::string errorText(const json_t* member) {
  if (json_is_string(member)) return {json_string_value(member), json_string_length(member)};
  // Serialised into the text itself: nothing jansson allocates needs releasing.
  std::string text(json_dumpb(member, nullptr, 0, JSON_COMPACT), '\0');
  // The first call, given no buffer, only measured the text. This one writes it, and the resize
  // cuts the string to the length reported.
  text.resize(json_dumpb(member, text.data(), text.size(), JSON_COMPACT));
  return text;
}

}  // namespace

ReadOutcome readSpecificationJson(const json_t* root, ResponseValues& values, std::uint32_t graph,
                                  const ServiceNames& names) {
  if (root == nullptr || !json_is_object(root)) return parseFailure("json_is_object(root)");
  const json_t* model = nullptr;
  ReadOutcome found;
  switch (graph) {
    case 1:
    case 3:
      found = findListedModel(root, true, "avatars", model);
      break;
    case 2:
      found = findListedModel(root, false, "avatar_v3", model);
      break;
    case 4:
      found = findGraph4Model(root, names.graph4FetchKey, model);
      break;
    case 5:
      found = findGraph5Model(root, names.graph5RootMember, model);
      break;
    default:
      KYX_LOG(logger::Level::Error, "Attempted to load using invalid graph");
      // Success with no model, so an unknown graph falls through to the null check below and comes
      // back as ParseFailed.
      found = {ReadResult::Success, {}};
      break;
  }
  if (found.code != ReadResult::Success) return found;
  if (model == nullptr) return missingParent();
  const char* key = uriKey(graph);
  // The lists fill in the order url, creation_time, id. A response without an id therefore fails
  // with its url already appended, so callers must look at the code before the values.
  if (!appendString(model, key, values.urls)) return parseFailure(key);
  // Required for graph 2 only. The append has to stay the left operand: behind the graph test it
  // would be skipped for the other graphs and their creation time lost.
  if (!appendString(model, "creation_time", values.creationTimes) && graph == 2) return parseFailure("creation_time");
  if (!appendString(model, "id", values.ids)) return parseFailure("id");
  return {ReadResult::Success, "Success"};
}

ReadOutcome parseSpecification(std::string_view text, ResponseValues& values, std::uint32_t graph,
                               const ServiceNames& names) {
  // Declared before the document because locals are destroyed in reverse order: the document is
  // released while the scope still exists.
  jansson_allocator::Scope scope;
  json_error_t error{};
  JsonDocument root(json_loadb(text.data(), text.size(), 0, &error));
  if (!root) {
    KYX_LOG(logger::Level::Error,
            "Unable to parse specification: msg:%s source:%s location:%d,%d - from data of %zu bytes", error.text,
            error.source, error.line, error.column, text.size());
    return {ReadResult::ParseFailed, "Failed to parse"};
  }
  // Comes before any graph reading, so an "error" member fails the response even when it also
  // holds data, and even when its value is JSON null. A root that is an array has no members and
  // is rejected by the reader instead.
  if (const json_t* failure = json_object_get(root.get(), "error")) {
    KYX_LOG(logger::Level::Error, "Error retrieving avatar specification: '%s' from data of %zu bytes",
            errorText(failure).c_str(), text.size());
    return {ReadResult::ParseFailed, "Failed to parse"};
  }
  return readSpecificationJson(root.get(), values, graph, names);
}

}  // namespace asset::specification
