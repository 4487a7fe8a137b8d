#pragma once

#include <zlib.h>

#include <cstddef>
#include <expected>
#include <memory>
#include <string>

#include "testkit/raw_http_server.h"

namespace avatar1_test {

// Loopback servers whose bodies pass any limit, for the tests of the runtime's bounds.
namespace hostile {

using Server = std::unique_ptr<testkit::RawHttpServer>;

inline Server started(std::expected<Server, std::string> server) { return server ? std::move(*server) : nullptr; }

// Chunks of 16 KiB without end.
inline Server endlessChunked() {
  return started(testkit::RawHttpServer::startEndless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                                                       "4000\r\n" + std::string(0x4000, 'c') + "\r\n"));
}

// No length and no end: the body ends only with the connection.
inline Server withoutLength() {
  return started(testkit::RawHttpServer::startEndless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
                                                       std::string(0x4000, 'n')));
}

// A body of `bytes` bytes with its length declared.
inline Server sized(std::size_t bytes) {
  return started(testkit::RawHttpServer::start(
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes) + "\r\n\r\n" + std::string(bytes, 's'), false));
}

// A small gzip body that decodes to `decodedBytes` zero bytes.
inline Server gzipBomb(std::size_t decodedBytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(decodedBytes, '\0');
  std::string coded(deflateBound(&stream, zeros.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  stream.avail_in = static_cast<uInt>(zeros.size());
  stream.next_out = reinterpret_cast<Bytef*>(coded.data());
  stream.avail_out = static_cast<uInt>(coded.size());
  deflate(&stream, Z_FINISH);
  coded.resize(stream.total_out);
  deflateEnd(&stream);
  return started(testkit::RawHttpServer::start("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                                   std::to_string(coded.size()) + "\r\n\r\n" + coded,
                                               false));
}

}  // namespace hostile

// The log line of a transfer that failed on its body's limit.
inline std::string bodyLimitDetail(std::size_t limit) {
  return "error details: the body passed its limit of " + std::to_string(limit) + " bytes";
}

}  // namespace avatar1_test
