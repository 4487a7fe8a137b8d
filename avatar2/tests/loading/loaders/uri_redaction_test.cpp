#include "loading/loaders/uri_redaction.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RedactionCase {
  const char* label;
  std::string uri;
  std::string expected;
};

void PrintTo(const RedactionCase& c, std::ostream* out) { *out << c.uri; }

class UriRedactionTest : public testing::TestWithParam<RedactionCase> {};

TEST_P(UriRedactionTest, AnswersTheFormMessagesMayShow) {
  EXPECT_EQ(avatar::redactUri(GetParam().uri), GetParam().expected);
}

const std::string kToken(40, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, UriRedactionTest,
    testing::Values(
        RedactionCase{"TokenHiddenOtherParameterKept", "https://cdn.example.net/a.glb?access_token=" + kToken + "&v=2",
                      "https://cdn.example.net/a.glb?access_token=" + std::string(40, 'x') + "&v=2"},
        RedactionCase{"KeysMatchInAnyLetterCase", "https://h/p?Authorization=abc&authorization=de&PWD=fgh&Pwd=",
                      "https://h/p?Authorization=xxx&authorization=xx&PWD=xxx&Pwd="},
        RedactionCase{"UserLettersHiddenPasswordDropped", "https://guest:letmein@h.example:8443/p#part",
                      "https://xxxxx@h.example:8443/p#part"},
        RedactionCase{"ParameterWithoutValueGetsEquals", "http://h/p?flag&x=1", "http://h/p?flag=&x=1"},
        RedactionCase{"EmptyNamesDropped", "http://h/p?=1&&b=2", "http://h/p?b=2"},
        RedactionCase{"SchemeLowered", "HTTPS://h/p?sig=12", "https://h/p?sig=xx"},
        RedactionCase{"ZipEntryKeepsLastComponent", "zip://Manifest_Avatar2.json", R"("...\\Manifest_Avatar2.json")"},
        RedactionCase{"FileFoldersHidden", "file:///home/someone/avatars/a.glb", R"("...\\a.glb")"},
        RedactionCase{"DriveRootKept", R"(C:\Users\someone\avatar.glb)", R"("C:\\...\\avatar.glb")"},
        RedactionCase{"QuotesEscaped", "builtin://say\"hi\"", R"("...\\say\"hi\"")"},
        RedactionCase{"NoSeparatorNoParent", "client:name", R"("client:name")"},
        RedactionCase{"NoSchemeUnchanged", "models/avatar.glb", "models/avatar.glb"},
        RedactionCase{"EmptyStaysEmpty", "", ""}),
    [](const testing::TestParamInfo<RedactionCase>& info) { return std::string(info.param.label); });

}  // namespace
