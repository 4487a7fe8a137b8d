/*
 * Runs a private nginx for a test, serving one directory over HTTP and HTTPS on loopback ports.
 * start() prepares the directories and calls launch(), which makes certificates, picks ports,
 * writes the configuration and waits until both ports answer. The error log serves as the failure
 * report and decides whether another attempt is worthwhile. Once running, the server gives out
 * URLs and its access log, and the destructor stops it.
 */
#include "testkit/nginx_server.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "loopback.h"
#include "testkit/test_certificates.h"

namespace testkit {
namespace {

using namespace std::chrono_literals;

// Debian puts nginx in /usr/sbin, which a user's PATH may lack.
std::string nginxProgram() {
  for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx"}) {
    if (std::filesystem::exists(candidate)) return candidate;
  }
  // A bare name leaves the search to PATH.
  return "nginx";
}

std::string replaceAll(std::string text, std::string_view from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains from is not
  // replaced again. from must not be empty, since an empty match would be found without end.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  // A file that does not exist gives an empty string, which lets accessLog poll before nginx has
  // created its log.
  return contents.str();
}

std::string configuration(const std::filesystem::path& dir, const TestCertificates& certificates,
                          const NginxOptions& options, std::uint16_t httpPort, std::uint16_t httpsPort) {
  auto path = [&](const char* name) { return (dir / name).string(); };
  // The same text goes into both server blocks, so either block can name both ports, for example
  // to redirect from HTTP to HTTPS.
  std::string serverConfig = replaceAll(options.serverConfig, "{http_port}", std::to_string(httpPort));
  serverConfig = replaceAll(serverConfig, "{https_port}", std::to_string(httpsPort));

  std::ostringstream conf;
  // With no daemon and no master, the started process is nginx itself, so signals and waits reach
  // the process that serves.
  conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
       << "pid " << path("nginx.pid") << ";\n"
       << "error_log " << path("error.log") << " info;\n"
       << "events { worker_connections 256; }\n"
       << "http {\n"
       << "  log_format kyx '$request_method $request_uri $status $body_bytes_sent';\n"
       << "  access_log " << path("access.log") << " kyx;\n"
       << "  default_type application/octet-stream;\n"
       << "  client_body_temp_path " << path("tmp/body") << ";\n"
       << "  proxy_temp_path " << path("tmp/proxy") << ";\n"
       << "  fastcgi_temp_path " << path("tmp/fastcgi") << ";\n"
       << "  uwsgi_temp_path " << path("tmp/uwsgi") << ";\n"
       << "  scgi_temp_path " << path("tmp/scgi") << ";\n"
       << options.httpConfig << "\n"
       << "  server {\n    listen 127.0.0.1:" << httpPort << ";\n    root " << path("www") << ";\n"
       << serverConfig << "\n  }\n"
       << "  server {\n    listen 127.0.0.1:" << httpsPort << " ssl http2;\n    root " << path("www") << ";\n"
       << "    ssl_certificate " << certificates.serverCertificate.string() << ";\n"
       << "    ssl_certificate_key " << certificates.serverKey.string() << ";\n"
       << serverConfig << "\n  }\n"
       << "}\n";
  return conf.str();
}

}  // namespace

std::expected<std::unique_ptr<NginxServer>, std::string> NginxServer::start(const NginxOptions& options) {
  std::unique_ptr<NginxServer> server(new NginxServer());
  server->root_ = server->directory_.path() / "www";
  std::filesystem::create_directories(server->root_);
  // nginx makes the temp directories named in the configuration but not their parent, so that has
  // to exist beforehand.
  std::filesystem::create_directories(server->directory_.path() / "tmp");
  // A free port can be taken by another process before nginx binds it: try again.
  std::string error;
  for (int attempt = 0; attempt < 5; ++attempt) {
    auto launched = server->launch(options);
    if (launched) return server;
    error = launched.error();
    // Another failure, such as a bad configuration, would repeat, so it ends the loop at once. The
    // text searched for comes from nginx's error log, which launch puts into its error.
    if (error.find("Address already in use") == std::string::npos) break;
  }
  return std::unexpected(error);
}

// Can run again after a failure: it replaces the certificates, ports and configuration of the
// previous attempt.
std::expected<void, std::string> NginxServer::launch(const NginxOptions& options) {
  const auto& dir = directory_.path();
  auto certificates = TestCertificates::make(dir);
  if (!certificates) return std::unexpected(certificates.error());
  caBundle_ = certificates->caCertificate;
  auto http = freeLoopbackPort();
  auto https = freeLoopbackPort();
  // Each port is only free when asked for, so the second answer may repeat the first (and
  // both servers would then share one address, which nginx refuses for want of a
  // certificate on the plain one).
  while (http && https && *https == *http) https = freeLoopbackPort();
  if (!http || !https) return std::unexpected(http ? https.error() : http.error());
  httpPort_ = *http;
  httpsPort_ = *https;

  auto conf = dir / "nginx.conf";
  // The temporary stream is closed at the end of this statement, so the configuration is on disk
  // before nginx reads it.
  std::ofstream(conf) << configuration(dir, *certificates, options, httpPort_, httpsPort_);
  auto errorLog = dir / "error.log";
  // Without this, a message left by an earlier attempt could be taken for the cause of this one.
  std::filesystem::remove(errorLog);
  // -e sends what nginx logs before it has read the configuration to the same error log, so early
  // failures are reported too.
  auto started = BackgroundProgram::start(
      {nginxProgram(), "-p", dir.string(), "-c", conf.string(), "-e", errorLog.string()});
  if (!started) return std::unexpected("cannot start nginx: " + started.error());
  process_ = std::make_unique<BackgroundProgram>(std::move(*started));

  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!(acceptsConnections(httpPort_) && acceptsConnections(httpsPort_))) {
    // The wait is also the pause between probes, and it notices an nginx that has exited without
    // using up the 10 seconds.
    if (process_->wait(20ms) || std::chrono::steady_clock::now() > deadline) {
      // Ends the process before its log is read, and leaves nothing for the destructor to stop.
      process_.reset();
      return std::unexpected("nginx did not start: " + readFile(errorLog));
    }
  }
  return {};
}

NginxServer::~NginxServer() {
  if (!process_) return;
  // Without a master process, TERM is nginx's fast shutdown; the program's own
  // destructor kills it should it linger.
  process_->signal(SIGTERM);
  // Gives nginx time to finish before process_ is destroyed.
  process_->wait(5s);
}

std::string NginxServer::httpUrl(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(httpPort_) + std::string(path);
}

std::string NginxServer::httpsUrl(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(httpsPort_) + std::string(path);
}

// nginx logs a request when it has finished with it, which can be after the client has the
// response. Reading therefore repeats until atLeast lines are there or 5 seconds have passed; at
// the deadline the result may be shorter.
std::vector<std::string> NginxServer::accessLog(std::size_t atLeast) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    // Starts afresh in each round because the whole file is read again.
    std::vector<std::string> entries;
    std::istringstream log(readFile(directory_.path() / "access.log"));
    for (std::string line; std::getline(log, line);) entries.push_back(line);
    if (entries.size() >= atLeast || std::chrono::steady_clock::now() >= deadline) return entries;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace testkit
