#include "graph_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "transfers.h"

namespace avatar1_test {
namespace {

// Every answer of the stand-in service. Query kinds are told apart by their field
// selections: texture "zstd_file_id,...", mesh "zstd_level_of_detail_...", PBS
// material "...albedo_texture{...", layered material "...base_mask_type...".
constexpr const char* kLocations = R"(
    location /gzip/ { gzip on; gzip_types *; gzip_min_length 0; }
    location /slow/ { limit_rate 40k; }
    location = /redirect-plain { return 302 http://127.0.0.1:{http_port}/hello.txt; }
    location = /redirect-to { return 302 $arg_to; }
    location = /500 { return 500; }
    location = /files/hop1.tex { return 302 /files/hop2.tex; }
    location = /files/hop2.tex { return 302 /files/hop3.tex; }
    location = /files/hop3.tex { return 302 /files/9011.tex; }
    location = /files/loop.mesh { return 302 /files/loop.mesh; }
    location = /101 { return 200 '{"avatar":{"body":{"mesh":{"id":"5101","zstd_level_of_detail_five_file_id":"6101","zstd_level_of_detail_five_file_uri":"https://x.test/6101.mesh"}}}}'; }
    location = /102 { return 200 '{"avatar_v2":{"hair":{"mesh":{"id":"5102","zstd_level_of_detail_five_file_id":"6102","zstd_level_of_detail_five_file_uri":"https://x.test/6102.mesh"}}}}'; }
    location = /103 { return 200 '{"error":{"message":"no such user"}}'; }
    location = /104 { return 200 'not json'; }
    location = /7001 {
      if ($arg_fields ~ "^zstd_file_id") { return 200 '{"id":"7001","zstd_file_id":"9001","zstd_file_uri":"https://127.0.0.1:{https_port}/files/9001.tex"}'; }
      return 404;
    }
    location = /558975724184539 {
      if ($arg_fields ~ "^zstd_file_id") { return 200 '{"zstd_file_id":"9005","zstd_file_uri":"https://127.0.0.1:{https_port}/files/9005.tex"}'; }
      return 404;
    }
    location = /7002 {
      if ($arg_fields ~ "^zstd_level_of_detail_five") { return 200 '{"id":"7002","zstd_level_of_detail_five_file_id":"9002","zstd_level_of_detail_five_file_uri":"https://127.0.0.1:{https_port}/files/9002.mesh"}'; }
      return 404;
    }
    location = /7003 {
      if ($arg_fields ~ "albedo_texture") { return 200 '{"id":"9003","base_color":{"x":0.25,"y":0.5,"z":0.75,"w":1}}'; }
      return 404;
    }
    location = /7004 {
      if ($arg_fields ~ "^zstd_level_of_detail_five") { return 200 '{"id":"7004","zstd_level_of_detail_five_file_id":"9004","zstd_level_of_detail_five_file_uri":"https://127.0.0.1:{https_port}/files/9004.mesh"}'; }
      return 404;
    }
)";

}  // namespace

testkit::NginxServer& graphServer() {
  static std::unique_ptr<testkit::NginxServer> server = [] {
    testkit::NginxOptions options;
    options.serverConfig = kLocations;
    auto started = testkit::NginxServer::start(options);
    if (!started) {
      ADD_FAILURE() << "nginx did not start: " << started.error();
      std::abort();
    }
    std::filesystem::create_directories((*started)->root() / "files");
    std::filesystem::create_directories((*started)->root() / "gzip");
    std::filesystem::create_directories((*started)->root() / "slow");
    std::ofstream((*started)->root() / "slow" / "file.mesh") << std::string(40000, 's');
    std::ofstream((*started)->root() / "hello.txt") << std::string(1000, 'h');
    std::ofstream((*started)->root() / "gzip" / "text.txt") << std::string(5000, 'g');
    return std::move(*started);
  }();
  return *server;
}

const std::string& graphServerCa() {
  static const std::string pem = readText(graphServer().caBundle());
  return pem;
}

}  // namespace avatar1_test
