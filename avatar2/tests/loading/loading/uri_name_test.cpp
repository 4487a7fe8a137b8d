/*
 * Checks which part of a URI nameToTest returns: the path, or the authority when there is no path,
 * in both cases without query and fragment, and nullopt when the text does not parse.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "loading/uri_name.h"

namespace {

struct NameCase {
  std::string_view uri;
  std::optional<std::string_view> name;
};

class UriName : public testing::TestWithParam<NameCase> {};

TEST_P(UriName, IsThePathOrTheAuthority) { EXPECT_EQ(loading::nameToTest(GetParam().uri), GetParam().name); }

INSTANTIATE_TEST_SUITE_P(
    Cases, UriName,
    testing::Values(NameCase{"builtin://models/Cube.glb", "/Cube.glb"},
                    NameCase{"client://avatar.glb", "avatar.glb"},
                    NameCase{"file:///tmp/a.glb", "/tmp/a.glb"},
                    NameCase{"https://user:pw@cdn.example:443/m/a.glb?sig=1#top", "/m/a.glb"},
                    NameCase{"https://cdn.example?x.glb", "cdn.example"},
                    NameCase{"zip:models/a.glb", "models/a.glb"},
                    // A drive letter with backslashes is no host and port.
                    NameCase{"file://C:\\assets\\a.glb", std::nullopt},
                    NameCase{"no scheme.glb", std::nullopt}));

}  // namespace
