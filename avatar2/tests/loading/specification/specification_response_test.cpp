/*
 * Runs a table of service responses through parseSpecification and checks the result code, the
 * message and the first location read. Every graph number has its own JSON layout, so each row
 * pairs a text with the number that should read it. "No avatar" is kept apart from a failed parse
 * throughout. Two further tests check the remaining values and what failures write to the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "log_capture.h"
#include "loading/specification/specification_response.h"

namespace {

namespace spec = asset::specification;
using spec::ReadResult;

// Member names looked for inside "data": the first for graph 4, the second for graph 5.
const spec::ServiceNames kNames{"fetch_user", "avatar_root"};

struct Case {
  const char* name;
  std::uint32_t graph;
  const char* json;
  ReadResult code;
  const char* message;
  // Null means that no location is checked. A failed case may still have one, because values read
  // before the failure are kept.
  const char* url;
};

// Graph 1 tolerates a missing creation time; graph 2 fails on it, but only after storing the
// location "u2". A null or missing root means no avatar, whereas an empty model list is a failure.
// For graph 4 the key "xfetch_user" is accepted although it only contains the configured name, and
// "avatar_model_a" is not mistaken for "avatar_model". Empty data fails for graph 4 but means no
// avatar for graph 5. An "error" member fails the parse even beside a complete model.
const Case kCases[] = {
    {"graph1", 1,
     R"({"avatars":{"data":[{"models":{"data":[{"url":"https://cdn/1.glb","id":"m1","creation_time":"t1"}]}}]}})",
     ReadResult::Success, "Success", "https://cdn/1.glb"},
    {"graph1WithoutCreationTime", 1, R"({"avatars":{"data":[{"models":{"data":[{"url":"u","id":"m1"}]}}]}})",
     ReadResult::Success, "Success", "u"},
    {"graph2", 2, R"({"avatar_v3":{"model":{"data":[{"url":"u2","id":"m2","creation_time":"t2"}]}}})",
     ReadResult::Success, "Success", "u2"},
    {"graph2WithoutCreationTime", 2, R"({"avatar_v3":{"model":{"data":[{"url":"u2","id":"m2"}]}}})",
     ReadResult::ParseFailed, "Unable to parse specification json: 'creation_time'", "u2"},
    {"graph2NullRoot", 2, R"({"avatar_v3":null})", ReadResult::NoAvatar, "", nullptr},
    {"graph3MissingRoot", 3, R"({})", ReadResult::NoAvatar, "", nullptr},
    {"graph1RootNotObject", 1, R"({"avatars":[]})", ReadResult::ParseFailed,
     "Unable to parse specification json: 'json_is_object(avatars)'", nullptr},
    {"graph1EmptyModels", 1, R"({"avatars":{"data":[{"models":{"data":[]}}]}})", ReadResult::ParseFailed,
     "Parent is null pointer", nullptr},
    {"graph2UrlNotString", 2, R"({"avatar_v3":{"model":{"data":[{"url":5,"id":"m"}]}}})", ReadResult::ParseFailed,
     "Unable to parse specification json: 'url'", nullptr},
    {"graph4", 4,
     R"({"data":{"other":1,"xfetch_user":{"user_avatar":{"avatar_model_a":{"uri":"a"},"avatar_model":{"uri":"u4","id":"m4"}}}}})",
     ReadResult::Success, "Success", "u4"},
    {"graph4NoAvatar", 4, R"({"data":{"fetch_user":{"user_avatar":null}}})", ReadResult::NoAvatar, "", nullptr},
    {"graph4EmptyData", 4, R"({"data":{}})", ReadResult::ParseFailed, "Parent is null pointer", nullptr},
    {"graph5", 5, R"({"data":{"avatar_root":{"avatar_model":{"domain_specific_uri":"u5","id":"m5"}}}})",
     ReadResult::Success, "Success", "u5"},
    {"graph5Missing", 5, R"({"data":{}})", ReadResult::NoAvatar, "", nullptr},
    {"graph0", 0, R"({})", ReadResult::ParseFailed, "Parent is null pointer", nullptr},
    {"errorMember", 2,
     R"({"error":"denied","avatar_v3":{"model":{"data":[{"url":"u2","id":"m2","creation_time":"t2"}]}}})",
     ReadResult::ParseFailed, "Failed to parse", nullptr},
    {"notJson", 2, R"({"avatar_v3":)", ReadResult::ParseFailed, "Failed to parse", nullptr},
    {"rootNotObject", 2, R"([1])", ReadResult::ParseFailed, "Unable to parse specification json: 'json_is_object(root)'",
     nullptr},
};

TEST(SpecificationResponse, ReadsEachGraphsModel) {
  for (const Case& c : kCases) {
    // Created anew for each case, so that urls[0] cannot come from an earlier response.
    spec::ResponseValues values;
    const spec::ReadOutcome outcome = spec::parseSpecification(c.json, values, c.graph, kNames);
    EXPECT_EQ(outcome.code, c.code) << c.name;
    EXPECT_EQ(outcome.message, c.message) << c.name;
    if (c.url != nullptr) {
      // Stops the test before urls[0] would read from an empty list.
      ASSERT_FALSE(values.urls.empty()) << c.name;
      EXPECT_EQ(values.urls[0], c.url) << c.name;
    }
    EXPECT_FALSE(values.animationSetUri.has_value());
  }
}

TEST(SpecificationResponse, ReadsIdsAndCreationTimesInOrder) {
  spec::ResponseValues values;
  // Depends on the first row of the table being the complete graph 1 response with "m1" and "t1".
  ASSERT_EQ(spec::parseSpecification(kCases[0].json, values, 1, kNames).code, ReadResult::Success);
  EXPECT_EQ(values.ids, std::vector<std::string>{"m1"});
  EXPECT_EQ(values.creationTimes, std::vector<std::string>{"t1"});
}

// Responses hold signed locations and user data: failures log their size, not their text.
TEST(SpecificationResponse, FailuresNeverLogTheResponse) {
  LogCapture log;
  const std::string secret = "https://cdn/model.glb?signature=s3cr3t";
  // Two routes to failure: the first text is valid JSON with an error member, the second breaks
  // off inside a string and cannot be parsed.
  for (const std::string& text : {R"({"error":"denied","url":")" + secret + R"("})", R"({"url":")" + secret}) {
    spec::ResponseValues values;
    EXPECT_EQ(spec::parseSpecification(text, values, 2, kNames).code, ReadResult::ParseFailed);
    // Errors pile up over both rounds, so the last one belongs to the current text.
    const auto errors = log.texts(logger::Level::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("from data of " + std::to_string(text.size()) + " bytes"), std::string::npos);
  }
  // Looks through the lines of every level, not just the errors.
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos) << line.text;
  // The value of the error member is logged, although the rest of the response is not.
  EXPECT_NE(log.texts(logger::Level::Error)[0].find("Error retrieving avatar specification: 'denied'"),
            std::string::npos);
}

}  // namespace
