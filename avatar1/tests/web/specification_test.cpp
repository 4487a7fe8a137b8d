#include <gtest/gtest.h>

#include <string>

#include "archive/builtin_archive.h"
#include "kyxAvatar.h"
#include "log_capture.h"
#include "messages/avatar_specification.h"
#include "runtime_fixture.h"
#include "web/graph_queries.h"

namespace avatar1_test {
namespace {

using kyxavatar::AvatarSpecification;

struct Request {
  Request(std::uint64_t user, std::int32_t version = 0, std::int32_t fallback = -1, bool expressive = false,
          std::string json = {})
      : user(user), version(version), fallback(fallback), expressive(expressive), json(std::move(json)) {}
  std::uint64_t user;
  std::int32_t version;
  std::int32_t fallback;
  bool expressive;
  std::string json;
};

AvatarSpecificationRequest* make(const Request& r) {
  AvatarSpecificationRequest* request = kyxAvatarSpecificationRequest_Create(r.user);
  kyxAvatarSpecificationRequest_SetLookAndFeelVersion(request, r.version);
  kyxAvatarSpecificationRequest_SetFallbackLookAndFeelVersion(request, r.fallback);
  kyxAvatarSpecificationRequest_SetExpressiveFlag(request, r.expressive);
  if (!r.json.empty()) kyxAvatarSpecificationRequest_SetSpecificationJson(request, r.json.c_str());
  return request;
}

std::string uriOf(const AvatarSpecificationRequest* request) {
  std::uint64_t size = 0;
  kyxAvatarSpecification_GetAvatarSpecificationUri(request, nullptr, &size);
  std::string uri(size, '\0');
  kyxAvatarSpecification_GetAvatarSpecificationUri(request, uri.data(), &size);
  uri.pop_back();
  return uri;
}

class Specifications : public RuntimeAgainstServer {
 protected:
  const AvatarSpecification& fetch(const Request& r) {
    AvatarSpecificationRequest* request = make(r);
    kyxAvatar_RequestAvatarSpecificationFromSpecRequest(request);
    kyxAvatarSpecificationRequest_Destroy(request);
    message_ = next(AvatarMessageType_AvatarSpecification);
    EXPECT_EQ(message_->SpecificationRecord()->userID, r.user);
    return *reinterpret_cast<const AvatarSpecification*>(message_->SpecificationRecord()->avatarSpec);
  }
  std::uint64_t builtin(const char* path) { return kyxavatar::FindBuiltinAssetId(path); }

  std::unique_ptr<kyxavatar::AvatarMessage> message_;
};

TEST_F(Specifications, RepliesAreReadAsTheRequestsVersionsSay) {
  fetch({0});  // the worker has indexed the archive by then
  const std::uint64_t fallbackBody = builtin("Builtins/Meshes/body_fallback.mesh");
  const std::uint64_t expressiveBody = builtin("Builtins/Meshes/expressive_body.mesh");
  const struct {
    Request request;
    bool hasSpecification;
    std::uint32_t version;
    std::uint64_t body, hair;
  } cases[] = {
      {{101}, true, 0, 5101, 0},                 // "avatar" read at version 0
      {{101, 1, 0}, true, 0, 5101, 0},           // only "avatar": the fallback version is read
      {{101, 1, -1}, true, 1, fallbackBody, 0},  // nothing read without a fallback version
      {{102}, true, 0, fallbackBody, 0},         // only "avatar_v2" at version 0: all fallback
      {{102, 1}, true, 1, fallbackBody, 5102},
      {{103, 0, -1, true}, false, 0, expressiveBody, 0},  // an error reply
      {{104}, false, 0, fallbackBody, 0},                 // a reply that does not parse
      {{500}, false, 0, fallbackBody, 0},                 // six failed attempts
      {{0}, false, 0, fallbackBody, 0},                   // user 0 asks nobody
      {{777, 1, -1, false, R"({"avatar_v2":{"hair":{"mesh":{"id":"12","zstd_level_of_detail_five_file_id":"13",)"
                            R"("zstd_level_of_detail_five_file_uri":"u"}}}})"},
       true, 1, fallbackBody, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.user);
    const AvatarSpecification& specification = fetch(c.request);
    EXPECT_EQ(specification.flags().userHasSpecification, c.hasSpecification);
    EXPECT_EQ(specification.flags().lookAndFeelVersion, c.version);
    EXPECT_EQ(specification.flags().levelOfDetail, 5u);
    EXPECT_EQ(specification.ids()[kyxavatar::kBodyMesh], c.body);
    EXPECT_EQ(specification.ids()[kyxavatar::kHairMesh], c.hair);
  }
  EXPECT_EQ(requestsFor("/500", 6u).size(), 6u);
  EXPECT_TRUE(requestsFor("/777").empty());
  EXPECT_TRUE(requestsFor("/0").empty());
}

// Replies the host hands over, read without a request.
TEST_F(Specifications, PartsMissingFromAReplyKeepTheirStartValues) {
  fetch({0});
  const std::uint64_t fallbackEyewear = builtin("Builtins/Meshes/eyewear_fallback.mesh");
  const std::uint64_t fallbackBody = builtin("Builtins/Meshes/body_fallback.mesh");
  auto mesh = [](const char* part, const char* id) {
    return std::string("\"") + part + "\":{\"mesh\":{\"id\":" + id +
           ",\"zstd_level_of_detail_five_file_id\":\"1\",\"zstd_level_of_detail_five_file_uri\":\"u\"}}";
  };
  const struct {
    const char* what;
    bool expressive;
    std::string reply;
    kyxavatar::SpecificationAsset slot;
    std::uint64_t id;
  } cases[] = {
      {"expressive without expressive_eyewear", true, "{\"avatar_v2\":{" + mesh("eyewear", "\"31\"") + "}}",
       kyxavatar::kEyewearMesh, 0},
      {"plain eyewear", false, "{\"avatar_v2\":{" + mesh("eyewear", "\"31\"") + "}}", kyxavatar::kEyewearMesh, 31},
      {"expressive without expressive_body", true, "{\"avatar_v2\":{" + mesh("body", "\"32\"") + "}}",
       kyxavatar::kBodyMesh, 32},
      {"expressive_body", true,
       "{\"avatar_v2\":{" + mesh("body", "\"32\"") + "," + mesh("expressive_body", "\"33\"") + "}}",
       kyxavatar::kBodyMesh, 33},
      {"an id that is a number", false, "{\"avatar_v2\":{" + mesh("body", "34") + "}}", kyxavatar::kBodyMesh,
       fallbackBody},
      {"no eyewear part", false, "{\"avatar_v2\":{}}", kyxavatar::kEyewearMesh, fallbackEyewear},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AvatarSpecification& specification = fetch({0, 1, -1, c.expressive, c.reply});
    EXPECT_TRUE(specification.flags().userHasSpecification);
    EXPECT_EQ(specification.ids()[c.slot], c.id);
  }
}

TEST_F(Specifications, AnErrorReplyIsLogged) {
  LogCapture log;
  fetch({103});
  EXPECT_TRUE(log.contains("httprequesthelpers::Error Requesting Spec for user 103: no such user"));
}

TEST_F(Specifications, TheQueryTheServerSeesIsTheOneTheEntryPointGives) {
  const Request requests[] = {{101}, {101, 1, 0, true}};
  for (const Request& r : requests) {
    AvatarSpecificationRequest* request = make(r);
    const std::string uri = uriOf(request);
    const std::size_t before = requestsFor("/101").size();
    kyxAvatar_RequestAvatarSpecificationFromSpecRequest(request);
    kyxAvatarSpecificationRequest_Destroy(request);
    next(AvatarMessageType_AvatarSpecification);
    const std::string path = uri.substr(server.httpsUrl("").size());
    EXPECT_TRUE(path.starts_with("/101?access_token=AB%3Aapp7&fields=")) << path;
    const std::vector<std::string> seen = requestsFor("/101", before + 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().starts_with("GET " + path + " 200 ")) << seen.back();
  }
}

TEST(SpecificationQueries, SelectionsAndTheUriBuffer) {
  EXPECT_EQ(kyxavatar::VersionZeroSelection(5).size(), 4842u);
  EXPECT_EQ(kyxavatar::VersionOneSelection(5, true).size(), 4630u);

  AvatarSpecificationRequest* request = make({42, 1, 0});
  const std::string uri = uriOf(request);
  EXPECT_NE(uri.find("&fields=" + kyxavatar::VersionZeroSelection(5) + "," +
                     kyxavatar::VersionOneSelection(5, false)),
            std::string::npos);
  std::uint64_t size = uri.size() + 1;
  std::string buffer(size, 'x');
  kyxAvatarSpecification_GetAvatarSpecificationUri(request, buffer.data(), &size);
  EXPECT_STREQ(buffer.c_str(), uri.c_str());
  size = uri.size();
  kyxAvatarSpecification_GetAvatarSpecificationUri(request, buffer.data(), &size);
  EXPECT_STREQ(buffer.c_str(), "");
  EXPECT_EQ(size, uri.size());
  kyxAvatarSpecificationRequest_SetLookAndFeelVersion(request, 2);
  kyxAvatarSpecificationRequest_SetFallbackLookAndFeelVersion(request, -1);
  EXPECT_TRUE(uriOf(request).ends_with("&fields="));
  kyxAvatarSpecificationRequest_Destroy(request);
}

TEST(SpecificationQueries, AnUnsupportedLevelUsesLevelOne) {
  LogCapture log;
  const std::string selection = kyxavatar::VersionOneSelection(4, false);
  EXPECT_NE(selection.find("zstd_level_of_detail_one_file_id"), std::string::npos);
  EXPECT_NE(selection.find("level_of_detail_one{"), std::string::npos);
  EXPECT_TRUE(log.contains("kyx_avatarwebrequest::LevelOfDetail not Supported"));
}

TEST(LocationReplies, NeedBothKeysAsStrings) {
  const struct {
    const char* reply;
    const char* location;
    std::uint64_t fileId;
  } cases[] = {
      {R"({"zstd_file_id":"12","zstd_file_uri":"https://x/12.tex"})", "https://x/12.tex", 12},
      {R"({"zstd_file_id":12,"zstd_file_uri":"https://x/12.tex"})", "", 0},
      {R"({"error":{},"zstd_file_id":"12","zstd_file_uri":"u"})", "", 0},
      {"[]", "", 0},
      {"{", "", 0},
  };
  for (const auto& c : cases) {
    const kyxavatar::LocationReply reply = kyxavatar::ReadLocationReply(c.reply, "zstd_file_id", "zstd_file_uri");
    EXPECT_EQ(reply.location, c.location) << c.reply;
    EXPECT_EQ(reply.fileId, c.fileId) << c.reply;
  }
}

}  // namespace
}  // namespace avatar1_test
