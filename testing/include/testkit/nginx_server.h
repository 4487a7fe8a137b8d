#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/background_program.h"
#include "testkit/temp_dir.h"

namespace testkit {

struct NginxOptions {
  // Configuration text placed inside each server block (location blocks and
  // directives). "{http_port}" and "{https_port}" in it become the ports, so that a
  // location can redirect from one server to the other.
  std::string serverConfig;
  // Text placed in the http block, outside the servers.
  std::string httpConfig;
};

// nginx from Debian on free ports of 127.0.0.1: TLS with HTTP/2 on one port (its
// certificate signed by a fresh test CA), plain HTTP/1.1 on another. It runs in the
// foreground as one process, with every file it uses (configuration, logs, pid,
// temporary bodies, the certificates) in a temporary directory that goes with the
// object; it is stopped and waited for when the object goes. Files are served from
// root(), which tests may fill before or after the start.
class NginxServer {
 public:
  static std::expected<std::unique_ptr<NginxServer>, std::string> start(const NginxOptions& options = {});
  ~NginxServer();

  std::uint16_t httpPort() const { return httpPort_; }
  std::uint16_t httpsPort() const { return httpsPort_; }
  std::string httpUrl(std::string_view path = "/") const;
  std::string httpsUrl(std::string_view path = "/") const;
  const std::filesystem::path& root() const { return root_; }
  // The certificate of the CA that signed the server's: the bundle a client trusts.
  const std::filesystem::path& caBundle() const { return caBundle_; }
  // One entry per request served so far:
  // "<method> <request URI with its query> <status> <body bytes sent>". nginx writes an
  // entry just after it answers, so a client can have its answer before the entry is
  // there: asked for at least that many, it waits for them (up to five seconds).
  std::vector<std::string> accessLog(std::size_t atLeast = 0) const;

 private:
  NginxServer() = default;
  std::expected<void, std::string> launch(const NginxOptions& options);

  TempDir directory_;
  std::filesystem::path root_;
  std::filesystem::path caBundle_;
  std::uint16_t httpPort_ = 0;
  std::uint16_t httpsPort_ = 0;
  std::unique_ptr<BackgroundProgram> process_;
};

}  // namespace testkit
