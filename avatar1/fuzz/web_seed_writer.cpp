// web_seed_writer replies|cache_index <folder>: seeds of the replies and cache index
// targets. replies: written from the runtime's own field selections, a specification
// reply holding every member its query asks for, at each level of detail and look-
// and-feel version, behind the byte that picks the request (replies_fuzzer.cpp); and
// location replies of texture and mesh queries. cache_index: folder listings
// (cache_index_fuzzer.cpp) of the files the cache writes, "<file id><suffix>", with
// names of one file id, folders and empty files among them.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "archive/file_keys.h"
#include "web/graph_queries.h"
#include "web/level_of_detail.h"

namespace {

// Turns a field selection ("a,b{c,d}") into the JSON object a reply to it holds.
class ReplyWriter {
 public:
  explicit ReplyWriter(std::string_view selection) : selection_(selection) {}
  std::string object() {
    std::string json = "{";
    while (at_ < selection_.size() && selection_[at_] != '}') {
      const std::size_t end = selection_.find_first_of(",{}", at_);
      const std::string name(selection_.substr(at_, end - at_));
      at_ = end;
      if (json.size() > 1) json += ",";
      json += "\"" + name + "\":";
      if (at_ < selection_.size() && selection_[at_] == '{') {
        ++at_;
        const std::string inner = object();
        ++at_;  // the closing brace
        json += name == "layers" ? "{\"data\":[" + inner + "," + inner + "]}" : inner;
      } else {
        json += leaf(name);
      }
      if (at_ < selection_.size() && selection_[at_] == ',') ++at_;
    }
    return json + "}";
  }

 private:
  std::string leaf(std::string_view name) {
    const std::string number = std::to_string(next_++);
    if (name == "id" || name.ends_with("_file_id")) return "\"" + number + "\"";
    if (name.ends_with("_uri")) return "\"https://files.test/" + number + "\"";
    if (name == "blend_mode") return "\"MULTIPLY\"";
    if (name == "sample_mode") return "\"TEXTURE\"";
    if (name == "mask_type") return "\"PULSE\"";
    if (name == "base_mask_type") return "\"VIEW_REFLECTION\"";
    if (name == "glossiness_scale" || name == "brow_lash_intensity" || name == "lip_smoothness") return "0.5";
    return R"({"x":0.5,"y":0.25,"z":1,"w":1})";
  }

  std::string_view selection_;
  std::size_t at_ = 0;
  std::uint64_t next_ = 1000;
};

bool write(const std::string& path, std::uint8_t pick, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(pick));
  out << text;
  return bool(out);
}

bool writeListing(const std::string& path, const std::string& listing) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << listing;
  return bool(out);
}

bool writeCacheListings(const std::string& folder) {
  return writeListing(folder + "/written", "9001.mesh\n9002.tex\n9003.mat\n9004.mt2\n") &&
         writeListing(folder + "/one-file-id", "123.mesh\n123.tex\nabc.mesh\n.mesh\n77.tmp.mesh\nnodot\n") &&
         writeListing(folder + "/folders-and-empty", "9.dir/\n10.mesh/\n20.tex0\n18446744073709551615.mesh\n"
                                                     "18446744073709551616.tex\n");
}

bool writeReplies(const std::string& folder) {
  bool written = true;
  const std::int32_t levels[] = {1, 3, 5};
  for (std::uint8_t level = 0; level < 3; ++level) {
    const std::int32_t lod = levels[level];
    const std::string zero = kyxavatar::VersionZeroSelection(lod);
    const std::string name = folder + "/level" + std::to_string(lod);
    // The request byte: level index, version * 4, fallback 0 (0x10), expressive (0x20).
    written = write(name + "-v0", level, ReplyWriter(zero).object()) && written;
    for (const bool expressive : {false, true}) {
      const std::string one = kyxavatar::VersionOneSelection(lod, expressive);
      const std::uint8_t flags = expressive ? 0x20 : 0;
      const std::string suffix = expressive ? "-expressive" : "";
      written = write(name + "-v1" + suffix, level + 4 + flags, ReplyWriter(one).object()) && written;
      written = write(name + "-v1-fallback" + suffix, level + 4 + 0x10 + flags, ReplyWriter(zero + "," + one).object()) &&
                written;
    }
    const auto& keys = kyxavatar::KeysForLevelOfDetail(lod);
    written = write(name + "-mesh-location", level,
                    std::string("{\"") + keys.meshFileIdKey + "\":\"61\",\"" + keys.meshFileUriKey + "\":\"https://files.test/61\"}") &&
              written;
  }
  written = write(folder + "/texture-location", 2,
                  std::string("{\"") + kyxavatar::GetFileIdKey() + "\":\"12\",\"" + kyxavatar::GetFileUriKey() +
                      "\":\"https://files.test/12.tex\"}") &&
            written;
  written = write(folder + "/error", 2, R"({"error":{"message":"no such object","code":100}})") && written;
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string_view kind = argv[1];
  if (kind == "replies") return writeReplies(argv[2]) ? 0 : 1;
  if (kind == "cache_index") return writeCacheListings(argv[2]) ? 0 : 1;
  return 2;
}
