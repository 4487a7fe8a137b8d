#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "key_store.h"

namespace linkbinder {

// A key store kept in one text file: each change rewrites the whole file through a
// temporary file beside it and a rename, so a reader sees the old store or the new
// one. Keys are listed with their full path from the root ("HKEY_CLASSES_ROOT\..."),
// each followed by its values; texts are quoted with every byte outside printable
// ASCII, the backslash and the quote escaped, so any bytes come back unchanged.
class FileKeyStore final : public KeyStore {
 public:
  FileKeyStore(std::filesystem::path file, std::string root);

  SystemError openKey(std::string_view path) override;
  SystemError createKey(std::string_view path) override;
  SystemError setValue(std::string_view path, std::string_view name, std::string_view data) override;

  // A value as the file holds it now; nothing when the key or value is missing or
  // the file cannot be read.
  std::optional<std::string> value(std::string_view path, std::string_view name);

  const std::filesystem::path& file() const { return file_; }

 private:
  struct Value {
    std::string name;
    std::string data;
  };
  struct Key {
    std::string path;  // from the root, the root included
    std::vector<Value> values;
  };

  SystemError load();
  SystemError save() const;
  std::string fullPath(std::string_view path) const;
  Key* find(std::string_view fullPath);

  std::filesystem::path file_;
  std::string root_;
  std::vector<Key> keys_;
};

// Where the tool keeps its store: "registry.txt" in $XDG_CONFIG_HOME when that is
// an absolute path, else in ~/.config; nothing without either.
std::optional<std::filesystem::path> defaultStoreFile();

}  // namespace linkbinder
