#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "testkit/nginx_server.h"

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void writeFile(const std::filesystem::path& path, std::size_t size) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  for (std::size_t i = 0; i < size; ++i) file.put(static_cast<char>('a' + i % 26));
}

// nginx with the options, or none after a test failure naming why.
inline std::unique_ptr<testkit::NginxServer> startNginx(const testkit::NginxOptions& options) {
  auto started = testkit::NginxServer::start(options);
  if (!started) {
    ADD_FAILURE() << started.error();
    return nullptr;
  }
  return std::move(*started);
}

// One nginx for a whole suite, with the answers the manager's tests need.
inline testkit::NginxServer& sharedServer() {
  static std::unique_ptr<testkit::NginxServer> server = [] {
    testkit::NginxOptions options;
    options.serverConfig =
        "location = /missing { add_header x-qvx-trace-id abc123 always; return 404; }\n"
        "location = /forbidden { return 403; }\n"
        "location = /non-authoritative { return 203 'two-oh-three'; }\n"
        "location = /no-content { return 204; }\n"
        "location = /auth { return 200 '$http_authorization|$request_method|$http_user_agent'; }\n"
        "location = /to-http { return 302 http://127.0.0.1:{http_port}/hello.txt; }\n"
        "location = /hop1.glb { return 302 /hop2.glb; }\n"
        "location = /hop2.glb { return 302 /hop3.glb; }\n"
        "location = /hop3.glb { return 302 /avatar.glb; }\n"
        "location = /loop.glb { return 302 /loop.glb; }\n"
        "location = /redirect { return 302 $arg_to; }\n"
        "location /slow/ { limit_rate 64k; }\n"
        "location /slower/ { limit_rate 4k; }\n";
    auto started = startNginx(options);
    if (started) writeFile(started->root() / "hello.txt", 1000);
    return started;
  }();
  return *server;
}
