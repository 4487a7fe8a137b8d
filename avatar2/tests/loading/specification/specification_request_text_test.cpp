/*
 * Compares the request URI and body built for each graph number with their full expected text.
 * Graphs 1 to 3 put everything in the URI of a GET request, while 4 and 5 send a form body by
 * POST. The escape function is passed in, and the marking one used here shows exactly which parts
 * go through it.
 */
#include "loading/specification/specification_request_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace spec = asset::specification;

// Marks what was escaped instead of encoding it.
std::string marked(std::string_view text) { return "<" + std::string(text) + ">"; }

spec::RequestInputs inputsFor(std::uint32_t graph) {
  spec::RequestInputs in;
  in.graph = graph;
  // The largest unsigned 64-bit value, 2^64 - 1, which would come out wrong through a signed or
  // narrower type.
  in.userId = 18446744073709551615ull;
  // The GET form appends the user id to the endpoint as a path; the POST form uses the endpoint
  // unchanged.
  in.endpoint = graph >= 4 ? "graph.example/query" : "graph.example";
  in.queryId = "1234567890123456";
  in.profile = "tarrow2_h06";
  in.platformName = "pc";
  // The space here and the ampersand in the client version would break a query string if left
  // unescaped.
  in.sdkVersion = "2.0 beta";
  in.clientVersion = "1.0&x";
  in.clientName = "host";
  return in;
}

TEST(SpecificationRequestText, GetGraphsNameTheUserFieldsProfileAndClient) {
  const struct {
    std::uint32_t graph;
    const char* fields;
  } cases[] = {
      {1, "avatars{models}"},
      {2, "avatar_v3{model{url,id,creation_time,animation_set}}"},
      {3, "avatars{models}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.graph);
    EXPECT_FALSE(spec::usesPost(c.graph));
    // Only the SDK version, client version and client name are escaped; id, profile and platform
    // go in as they are.
    EXPECT_EQ(spec::requestUri(inputsFor(c.graph), marked),
              std::string("https://graph.example/18446744073709551615?fields=id,") + c.fields +
                  "&profile=tarrow2_h06&platform=pc&sdk_version=<2.0 beta>&client_version=<1.0&x>&client_name=<host>");
    EXPECT_EQ(spec::requestBody(inputsFor(c.graph), marked), "");
  }
}

TEST(SpecificationRequestText, PostGraphsSendTheQueryAndEscapedVariables) {
  EXPECT_TRUE(spec::usesPost(4));
  EXPECT_TRUE(spec::usesPost(5));
  EXPECT_EQ(spec::requestUri(inputsFor(4), marked), "https://graph.example/query");
  // The variables are escaped as one JSON text. Graph 5 differs by omitting canonical_names and
  // the user id.
  EXPECT_EQ(spec::requestBody(inputsFor(4), marked),
            "query_id=1234567890123456&format=json&canonical_names=true&variables="
            "<{\"user_id\":\"18446744073709551615\",\"profile\":\"tarrow2_h06\"}>");
  EXPECT_EQ(spec::requestBody(inputsFor(5), marked),
            "query_id=1234567890123456&format=json&variables=<{\"profile\":\"tarrow2_h06\"}>");
}

}  // namespace
