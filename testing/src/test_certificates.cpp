/*
 * Makes a throwaway certificate authority and a server certificate signed by it, by running the
 * openssl command line tool three times. The order matters: the authority's key and certificate
 * come first, then the server's key and signing request, then the signature that joins them. A
 * step that fails ends the work with its error text. The authority's key, the request and the
 * extension file stay in the directory beside the three files named in the result.
 */
#include "testkit/test_certificates.h"

#include <fstream>
#include <random>

#include "testkit/run_program.h"

namespace testkit {
namespace {

// Expects at least a subcommand in arguments: once the program name is put in front, arguments[1]
// is that subcommand, as in "openssl req failed".
std::expected<void, std::string> openssl(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "openssl");
  auto result = runProgram(arguments);
  if (!result) return std::unexpected(result.error());
  if (result->exitCode != 0) return std::unexpected("openssl " + arguments[1] + " failed");
  return {};
}

// P-256 keys: quick to make, and every TLS client takes them.
const std::vector<std::string> kNewKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

std::vector<std::string> concat(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

}  // namespace

std::expected<TestCertificates, std::string> TestCertificates::make(const std::filesystem::path& dir) {
  TestCertificates made{dir / "ca.pem", dir / "server.pem", dir / "server.key"};
  auto caKey = dir / "ca.key";
  auto request = dir / "server.csr";
  auto extensions = dir / "server.ext";

  // With -x509, req writes a self-signed certificate instead of a request. CA:TRUE and keyCertSign
  // let it vouch for the server's certificate.
  auto ca = openssl(concat({"req", "-x509"}, concat(kNewKey, {
      "-keyout", caKey.string(), "-out", made.caCertificate.string(), "-days", "2",
      "-subj", "/CN=kyx test CA", "-addext", "basicConstraints=critical,CA:TRUE",
      "-addext", "keyUsage=critical,keyCertSign,cRLSign"})));
  if (!ca) return std::unexpected(ca.error());

  auto csr = openssl(concat({"req"}, concat(kNewKey, {
      "-keyout", made.serverKey.string(), "-out", request.string(), "-subj", "/CN=127.0.0.1"})));
  if (!csr) return std::unexpected(csr.error());

  {
    // The inner block closes the stream, and so flushes the text, before openssl reads the file
    // below.
    std::ofstream out(extensions);
    out << "basicConstraints=CA:FALSE\n"
           "keyUsage=critical,digitalSignature\n"
           "extendedKeyUsage=serverAuth\n"
           "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    if (!out) return std::unexpected("cannot write " + extensions.string());
  }
  // A fresh serial each time, so that no two test servers' certificates collide.
  std::uniform_int_distribution<unsigned long long> serial(1, 1ull << 62);
  // The serial is drawn from 1 to 2^62, so it is positive, as X.509 asks, and fits the 64-bit
  // type.
  std::random_device entropy;
  auto signedCertificate = openssl({"x509", "-req", "-in", request.string(), "-CA", made.caCertificate.string(),
                                    "-CAkey", caKey.string(), "-set_serial", std::to_string(serial(entropy)),
                                    "-days", "2", "-extfile", extensions.string(), "-out",
                                    made.serverCertificate.string()});
  if (!signedCertificate) return std::unexpected(signedCertificate.error());
  return made;
}

}  // namespace testkit
