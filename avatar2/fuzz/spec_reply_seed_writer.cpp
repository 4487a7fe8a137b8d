// spec_reply_seed_writer <folder>: writes specification replies of every graph service,
// each after the digit of its graph, as seeds of the specification-reply target.
#include "seed_files.h"

namespace {

constexpr fuzz::SeedFile kReplies[] = {
    {"graph1.json", R"(1{"id":"7","avatars":{"data":[{"models":{"data":[{"url":"https://cdn/1.glb","id":"m1","creation_time":"t1"}]}}]}})"},
    {"graph2.json", R"(2{"id":"7","avatar_v3":{"model":{"data":[{"url":"https://cdn/2.glb?sig=x","id":"m2","creation_time":"t2","animation_set":"a"}]}}})"},
    {"graph3_null.json", R"(3{"avatars":null})"},
    {"graph4.json", R"(4{"data":{"other":1,"xfetch_user":{"user_avatar":{"avatar_model_a":{"uri":"a"},"avatar_model":{"uri":"u4","id":"m4"}}}}})"},
    {"graph4_none.json", R"(4{"data":{"fetch_user":{"user_avatar":null}}})"},
    {"graph5.json", R"(5{"data":{"avatar_root":{"avatar_model":{"domain_specific_uri":"u5","id":"m5","creation_time":"t5"}}}})"},
    {"error.json", R"(2{"error":{"message":"denied","code":190},"avatar_v3":{"model":{"data":[{"url":"u","id":"m"}]}}})"},
    {"graph0.json", R"(0{"data":{}})"},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  return fuzz::writeSeedFiles(argv[1], kReplies);
}
