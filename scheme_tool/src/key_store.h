#pragma once

#include <cstdint>
#include <string_view>

namespace linkbinder {

// The system's error codes, as the tool reports them.
using SystemError = uint32_t;
inline constexpr SystemError kSuccess = 0;
inline constexpr SystemError kFileNotFound = 2;
inline constexpr SystemError kPathNotFound = 3;
inline constexpr SystemError kAccessDenied = 5;
inline constexpr SystemError kNotEnoughMemory = 8;
inline constexpr SystemError kInvalidData = 13;
inline constexpr SystemError kDiskFull = 112;
inline constexpr SystemError kIoDevice = 1117;
inline constexpr SystemError kInternalError = 1359;

// A tree of keys holding named text values under one root, as the shell's
// class registrations are kept. Key paths are relative to the root, their parts
// separated by backslashes and compared ignoring ASCII case; the empty value name
// is the key's default value.
class KeyStore {
 public:
  virtual ~KeyStore() = default;

  // kSuccess when the key exists, kFileNotFound when not.
  virtual SystemError openKey(std::string_view path) = 0;
  // Creates the key and any missing parent; an existing key is kept as it is.
  virtual SystemError createKey(std::string_view path) = 0;
  // Sets a value of an existing key (kFileNotFound for a missing key).
  virtual SystemError setValue(std::string_view path, std::string_view name, std::string_view data) = 0;
};

}  // namespace linkbinder
