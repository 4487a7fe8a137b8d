/*
 * Checks FileKeyStore against real files in a temporary folder, through its own calls, a second
 * store on the same file and the raw text. The store begins without a file or its directory, so
 * the first createKey() has to make both.
 */
#include "file_key_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "testkit/temp_dir.h"

namespace linkbinder {
namespace {

class FileKeyStoreTest : public testkit::TempDirTest {
 protected:
  std::filesystem::path file() const { return temp.path() / "config" / "registry.txt"; }
  // Can use file() here because temp belongs to the base class, which is constructed first.
  FileKeyStore store{file(), "HKEY_CLASSES_ROOT"};
};

TEST_F(FileKeyStoreTest, CreatesKeysWithTheirParents) {
  EXPECT_EQ(store.openKey("A"), kFileNotFound);
  ASSERT_EQ(store.createKey("A\\B\\C"), kSuccess);
  for (const char* key : {"A", "A\\B", "A\\B\\C", "a\\b\\c"}) EXPECT_EQ(store.openKey(key), kSuccess) << key;
  EXPECT_EQ(store.openKey("A\\C"), kFileNotFound);
  EXPECT_EQ(store.createKey("a\\B"), kSuccess) << "an existing key is kept";

  struct stat status;
  ASSERT_EQ(stat(file().parent_path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(FileKeyStoreTest, KeepsEveryByteOfAValue) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  ASSERT_EQ(store.createKey("Key"), kSuccess);
  ASSERT_EQ(store.setValue("Key", "", bytes), kSuccess);
  ASSERT_EQ(store.setValue("Key", "named \"value\"\\", "\n"), kSuccess);

  FileKeyStore reread(file(), "HKEY_CLASSES_ROOT");
  EXPECT_EQ(reread.value("Key", ""), bytes);
  // Key and value names match in any case, and the quote and backslash in the name survive the
  // escaping.
  EXPECT_EQ(reread.value("KEY", "Named \"Value\"\\"), "\n");
  EXPECT_EQ(reread.value("Key", "other"), std::nullopt);

  std::ifstream in(file());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The literal stands for two backslashes in the file, the escaped form of one.
  EXPECT_NE(text.find("key \"HKEY_CLASSES_ROOT\\\\Key\""), std::string::npos) << text;
}

TEST_F(FileKeyStoreTest, ReplacesAValue) {
  ASSERT_EQ(store.createKey("Key"), kSuccess);
  ASSERT_EQ(store.setValue("Key", "v", "one"), kSuccess);
  ASSERT_EQ(store.setValue("Key", "V", "two"), kSuccess);
  EXPECT_EQ(store.value("Key", "v"), "two");
}

TEST_F(FileKeyStoreTest, AnswersErrorCodes) {
  EXPECT_EQ(store.setValue("Missing", "", "x"), kFileNotFound);

  temp.write("config/registry.txt", "key \"unterminated\n");
  EXPECT_EQ(store.openKey("Key"), kInvalidData);
  // Creating must fail too, or the save would replace a file that could not be parsed.
  EXPECT_EQ(store.createKey("Key"), kInvalidData);

  temp.write("plain", "a file where a directory should be");
  FileKeyStore blocked(temp.path() / "plain" / "registry.txt", "HKEY_CLASSES_ROOT");
  // Opening the file below "plain" fails with ENOTDIR, so load() already returns this code.
  EXPECT_EQ(blocked.createKey("Key"), kPathNotFound);
}

}  // namespace
}  // namespace linkbinder
