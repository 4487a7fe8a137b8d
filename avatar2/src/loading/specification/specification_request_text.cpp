/*
 * Builds the URI and the POST body of a specification request purely from the inputs and the
 * escape function passed in. Graphs 1 to 3 put everything in the query string, while graphs 4 and
 * 5 keep the URI at the endpoint and carry their variables in a form body.
 */
#include "loading/specification/specification_request_text.h"

#include <array>

namespace asset::specification {

namespace {

struct GraphQuery {
  std::string_view rootKey;
  std::string_view modelsKey;
  std::string_view extraFields;
};

// Graphs 1 to 3.
constexpr std::array<GraphQuery, 3> kQueries{{
    {"avatars", "models", ""},
    {"avatar_v3", "model", "{url,id,creation_time,animation_set}"},
    {"avatars", "models", ""},
}};

}  // namespace

bool usesPost(std::uint32_t graph) { return graph == 4 || graph == 5; }

std::string requestUri(const RequestInputs& in, const Escape& escape) {
  std::string uri = "https://";
  uri += in.endpoint;
  // Graphs such as 0 or 6 also end with the bare endpoint, which keeps the index graph - 1 inside
  // the table.
  if (usesPost(in.graph) || in.graph < 1 || in.graph > kQueries.size()) return uri;
  const GraphQuery& query = kQueries[in.graph - 1];
  uri += '/';
  uri += std::to_string(in.userId);
  uri += "?fields=id,";
  uri += query.rootKey;
  uri += '{';
  uri += query.modelsKey;
  uri += query.extraFields;
  // For graph 2 and user 7 the text so far is
  // "/7?fields=id,avatar_v3{model{url,id,creation_time,animation_set}}&profile=" after the
  // endpoint.
  uri += "}&profile=";
  uri += in.profile;
  uri += "&platform=";
  uri += in.platformName;
  uri += "&sdk_version=" + escape(in.sdkVersion);
  uri += "&client_version=" + escape(in.clientVersion);
  uri += "&client_name=" + escape(in.clientName);
  return uri;
}

std::string requestBody(const RequestInputs& in, const Escape& escape) {
  if (!usesPost(in.graph)) return {};
  std::string variables = "{";
  if (in.graph == 4) variables += "\"user_id\":\"" + std::to_string(in.userId) + "\",";
  variables += "\"profile\":\"";
  variables += in.profile;
  variables += "\"}";
  std::string body = "query_id=";
  body += in.queryId;
  body += in.graph == 4 ? "&format=json&canonical_names=true&variables=" : "&format=json&variables=";
  // The JSON is escaped as a whole, since its quotes and braces may not stand raw in a form value.
  body += escape(variables);
  return body;
}

}  // namespace asset::specification
