/*
 * Drives registerScheme() through a store that refuses one chosen change and passes everything
 * else to a real FileKeyStore. The parameterised cases refuse one creation step each on a fresh
 * store and compare the report and the keys left behind. The last test refuses the update of a
 * scheme that is already registered.
 */
#include "scheme_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "file_key_store.h"
#include "testkit/temp_dir.h"

namespace linkbinder {
namespace {

// A store that refuses one change, as a store without the rights would.
class RefusingStore final : public KeyStore {
 public:
  // Without refusedValue the creation of refusedKey is refused; with it, only setting that value.
  // An empty text is not the same as none: it names the key's default value. The wrapped store is
  // held by reference and must outlive this one.
  RefusingStore(FileKeyStore& store, std::string refusedKey, std::optional<std::string> refusedValue,
                SystemError error)
      : store_(store), key_(std::move(refusedKey)), value_(std::move(refusedValue)), error_(error) {}

  // Lookups are never refused, so registerScheme() sees what is really stored.
  SystemError openKey(std::string_view path) override { return store_.openKey(path); }
  SystemError createKey(std::string_view path) override {
    return !value_ && path == key_ ? error_ : store_.createKey(path);
  }
  SystemError setValue(std::string_view path, std::string_view name, std::string_view data) override {
    return value_ && path == key_ && name == *value_ ? error_ : store_.setValue(path, name, data);
  }

 private:
  FileKeyStore& store_;
  std::string key_;
  std::optional<std::string> value_;
  SystemError error_;
};

// One refused step with the expected output and the keys that the earlier steps have created by
// then.
struct RefusalCase {
  const char* what;
  const char* key;
  std::optional<std::string> value;  // refuse this value, else the key's creation
  const char* output;
  std::vector<const char*> keysLeft;
};

// GoogleTest finds this by its name and prints the case's label instead of its raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class Refusals : public testkit::TempDirTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, StopAtTheRefusedStepAndReportIt) {
  const RefusalCase& c = GetParam();
  FileKeyStore store(temp.path() / "registry.txt", "HKEY_CLASSES_ROOT");
  // The store is still empty, so registerScheme() skips the command update and the refusal falls
  // on a creation step.
  RefusingStore refusing(store, c.key, c.value, kAccessDenied);
  const RegistrationReport report = registerScheme(refusing, "/opt/app/bin/app");
  EXPECT_EQ(report.output, c.output);
  EXPECT_EQ(report.resultCode, kAccessDenied);
  EXPECT_EQ(report.systemText, "Access is denied.");
  for (const char* key : {"Orbiscope", "Orbiscope\\DefaultIcon", "Orbiscope\\Shell\\Open\\command"}) {
    // The string_view makes find compare the characters; two const char pointers would compare
    // addresses.
    const bool left = std::find(c.keysLeft.begin(), c.keysLeft.end(), std::string_view(key)) != c.keysLeft.end();
    // Asks the real store, past the refusing one, for what reached the file.
    EXPECT_EQ(store.openKey(key) == kSuccess, left) << key;
  }
}

// Listed in the order registerScheme() works, so keysLeft grows from nothing to all three keys. In
// the last case the command key exists and only its value is refused, which is why "Created" comes
// before the error code.
INSTANTIATE_TEST_SUITE_P(
    Steps, Refusals,
    ::testing::Values(RefusalCase{"SchemeKey", "Orbiscope", std::nullopt, "Error code: 5", {}},
                      RefusalCase{"UrlProtocol", "Orbiscope", "URL Protocol", "Error code: 5", {"Orbiscope"}},
                      RefusalCase{"Icon", "Orbiscope\\DefaultIcon", "", "Error code: 5",
                                  {"Orbiscope", "Orbiscope\\DefaultIcon"}},
                      RefusalCase{"CommandKey",
                                  "Orbiscope\\Shell\\Open\\command",
                                  std::nullopt,
                                  "Error code: 5",
                                  {"Orbiscope", "Orbiscope\\DefaultIcon"}},
                      RefusalCase{"Command",
                                  "Orbiscope\\Shell\\Open\\command",
                                  "",
                                  "CreatedError code: 5",
                                  {"Orbiscope", "Orbiscope\\DefaultIcon", "Orbiscope\\Shell\\Open\\command"}}),
    [](const auto& info) { return std::string(info.param.what); });

class Registration : public testkit::TempDirTest {};

TEST_F(Registration, ReportsARefusedCommandUpdate) {
  FileKeyStore store(temp.path() / "registry.txt", "HKEY_CLASSES_ROOT");
  ASSERT_EQ(registerScheme(store, "/first").output, "Created");
  RefusingStore refusing(store, "Orbiscope\\Shell\\Open\\command", "", kAccessDenied);
  const RegistrationReport report = registerScheme(refusing, "/second");
  // The refused update adds "error"; then the scheme key is found, which adds the code for an
  // existing registration. That code has no system text.
  EXPECT_EQ(report.output, "errorError code: 4294967295");
  EXPECT_EQ(report.systemText, "");
  // The first program's command must still be in place after the refusal.
  EXPECT_EQ(store.value("Orbiscope\\Shell\\Open\\command", ""), "\"/first\" \"%1\"");
}

}  // namespace
}  // namespace linkbinder
