/*
 * Tests unpacking of zstd-compressed certificate bundles: the built-in one, one produced by the
 * bundle tool, and small frames made here. The usual path is to load a frame, copy its text with
 * textOf(), free the bundle and then inspect the copy. Where real certificates are involved,
 * openssl judges the result as well.
 */
#include "core/ca_bundle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zstd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/min_ca_bundle_zstd.h"
#include "test_ca.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"
#include "built_paths.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Copies by size, so the text needs no terminator and stays usable after the bundle is freed.
std::string textOf(const ca_bundle::Bundle& bundle) {
  return std::string(reinterpret_cast<const char*>(bundle.data), bundle.size);
}

std::vector<std::byte> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* begin = reinterpret_cast<const std::byte*>(bytes.data());
  return {begin, begin + bytes.size()};
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Entry names, in order: the line after each blank line.
std::vector<std::string> entryNames(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream lines(text);
  std::string line;
  // Starts false, so the heading on the first line is not taken for an entry: "# bundle", a blank
  // line, then "TestSPKI" gives just TestSPKI.
  bool afterBlank = false;
  while (std::getline(lines, line)) {
    if (afterBlank) names.push_back(line);
    afterBlank = line.empty();
  }
  return names;
}

// Makes one zstd frame, with or without the content size in its header, so that both kinds can be
// given to the loader.
std::vector<std::byte> compress(const std::string& text, bool recordSize) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, recordSize ? 1 : 0);
  // ZSTD_compressBound gives the worst-case size, so the whole frame fits in one buffer.
  std::vector<std::byte> frame(ZSTD_compressBound(text.size()));
  ZSTD_outBuffer out{frame.data(), frame.size(), 0};
  ZSTD_inBuffer in{text.data(), text.size(), 0};
  if (recordSize) ZSTD_CCtx_setPledgedSrcSize(context, text.size());
  // The return value is what remains to be flushed; 0 means that the frame is complete.
  while (ZSTD_compressStream2(context, &out, &in, ZSTD_e_end) != 0) {
  }
  ZSTD_freeCCtx(context);
  // Drops the unused tail, as out.pos is the number of bytes written.
  frame.resize(out.pos);
  return frame;
}

TEST(BuiltInBundle, UnpacksToItsRecordedSize) {
  const auto frame = ca_bundle::minCaBundleFrame();
  ca_bundle::Bundle bundle = ca_bundle::loadMinCaBundle();
  ASSERT_NE(bundle.data, nullptr);
  EXPECT_EQ(bundle.size, ZSTD_getFrameContentSize(frame.data(), frame.size()));
  const std::string text = textOf(bundle);
  EXPECT_THAT(text, StartsWith("#"));
  ca_bundle::freeMinCaBundle(bundle);
  // Freeing also resets the caller's bundle, so it no longer points at released memory.
  EXPECT_EQ(bundle.data, nullptr);
  EXPECT_EQ(bundle.size, 0u);
}

TEST(BuiltInBundle, HoldsThePinsAndTheRootsTheStoreHas) {
  ca_bundle::Bundle bundle = ca_bundle::loadMinCaBundle();
  const std::string text = textOf(bundle);
  ca_bundle::freeMinCaBundle(bundle);
  // Debian's store lacks the ECC secure-server intermediate and the retired GlobalSign R2 root.
  const std::vector<std::string> expected{
      "TestSPKI", "UserTrustRSACertificationAuthority", "UserTrustECCCertificationAuthority",
      "ComodoRSACertificationAuthority", "ComodoECCCertificationAuthority", "DigiCertAssuredIDRoot",
      "DigiCertAssuredIDRootG2", "DigiCertAssuredIDRootG3", "DigiCertGlobalRoot", "DigiCertGlobalRootG2",
      "DigiCertGlobalRootG3", "DigiCertEVRoot", "DigiCertTrustedRootG4", "GlobalSignRootCA",
      "GlobalSignRootCA_R3", "WebServiceBackupPin"};
  EXPECT_EQ(entryNames(text), expected);
  // Two of the 16 entries, TestSPKI and WebServiceBackupPin, are pins with a sha256/ line, which
  // leaves 14 certificates.
  EXPECT_EQ(count(text, "-----BEGIN CERTIFICATE-----"), expected.size() - 2);
  EXPECT_EQ(count(text, "\nsha256/"), 2u);

  // Every certificate in it is one that openssl reads.
  testkit::TempDir temp;
  const auto file = temp.write("bundle.pem", text);
  EXPECT_THAT(openssl({"storeutl", "-noout", "-certs", file.string()}),
              HasSubstr("Total found: " + std::to_string(expected.size() - 2)));
}

TEST(BundleTool, BuildsATrustStoreFromATestCa) {
  testkit::TempDir temp;
  const TestCa ca = makeTestCa(temp.path());
  const auto store = temp.path() / "store";
  std::filesystem::create_directory(store);
  // The tool finds roots by file name, so the test CA under this name becomes the GlobalSignRootCA
  // entry.
  std::filesystem::copy_file(ca.certificate, store / "GlobalSign_Root_CA.crt");

  const auto frameFile = temp.path() / "bundle.zst";
  auto run = testkit::runProgram({testkit::builtPath(CA_BUNDLE_TOOL), frameFile.string(), store.string()});
  ASSERT_TRUE(run) << run.error();
  // Roots that the store lacks do not fail the run; the tool names them with their expected file
  // and goes on.
  EXPECT_EQ(run->exitCode, 0);
  EXPECT_THAT(run->output, HasSubstr("DigiCertGlobalRoot (DigiCert_Global_Root_CA.crt)"));
  EXPECT_THAT(run->output, ::testing::Not(HasSubstr("GlobalSignRootCA (")));

  ca_bundle::Bundle bundle = ca_bundle::loadCaBundle(readFile(frameFile));
  const std::string text = textOf(bundle);
  ca_bundle::freeMinCaBundle(bundle);
  // Only the one root present was written, but both pins are there, since they do not come from
  // the store.
  EXPECT_EQ(entryNames(text), (std::vector<std::string>{"TestSPKI", "GlobalSignRootCA", "WebServiceBackupPin"}));

  const auto trust = temp.write("trust.pem", text);
  // The leaf verifies against the unpacked text as it stands, with headings and pins between the
  // certificates.
  EXPECT_THAT(openssl({"verify", "-CAfile", trust.string(), ca.leaf.string()}), HasSubstr(": OK"));
}

TEST(LoadCaBundle, FailuresGiveAnEmptyBundleAndAMessage) {
  const std::string text = "# bundle\n\nTestSPKI\nsha256/AAAA\n";
  std::vector<std::byte> truncated = compress(text, true);
  // Cutting the end leaves the header and its size readable, so the failure comes from
  // decompression and not from the size lookup.
  truncated.resize(truncated.size() - 4);
  std::vector<std::byte> corruptSize = compress(text, true);
  // A frame starts with four magic bytes and a descriptor byte, so index 5 is the size. The text
  // has 31 bytes and the header now claims 127.
  corruptSize[5] = std::byte{0x7F};  // the content size no longer matches the data
  const std::vector<std::byte> garbage(32, std::byte{0x42});
  struct Case {
    const char* name;
    std::vector<std::byte> frame;
    const char* message;
  } cases[] = {
      {"no recorded size", compress(text, false), "ZSTD content size error in "},
      {"not a frame", garbage, "ZSTD content size error uncompressing cert data in "},
      {"truncated", truncated, "Decompression of certs failed at "},
      {"wrong size", corruptSize, "Decompression of certs failed at "},
      {"empty", compress("", true), "Decompression of certs failed at "},
  };
  // Besides the message, each case checks that no data and no size come back. A frame with a
  // recorded size of 0 is treated as a failure too.
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    const ca_bundle::Bundle bundle = ca_bundle::loadCaBundle(c.frame);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(bundle.data, nullptr) << c.name;
    EXPECT_EQ(bundle.size, 0u) << c.name;
    EXPECT_THAT(printed, StartsWith(c.message)) << c.name;
  }
}

TEST(LoadCaBundle, UnpacksAnyFrameWithItsSize) {
  const std::string text = "# bundle\n\nTestSPKI\nsha256/AAAA\n";
  // A round trip with a frame made here shows that loading is not tied to the built-in data.
  ca_bundle::Bundle bundle = ca_bundle::loadCaBundle(compress(text, true));
  EXPECT_EQ(textOf(bundle), text);
  ca_bundle::freeMinCaBundle(bundle);
}

}  // namespace
