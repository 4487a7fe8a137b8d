/*
 * Lets asset operations report failure as a plain value: success, or an error kind with its
 * reason.
 */
#pragma once

#include <cstdint>

namespace asset {

enum class AssetError : std::uint32_t {
  IndexOutOfRange = 0,
  BufferTooSmall = 1,
  NotFound = 2,
  BadParameter = 3,
  DataNotAvailable = 4,
  Unsupported = 5,
  Unknown = 6,
};

// The result of every data operation of the asset items.
struct AssetResult {
  enum class Kind : std::uint32_t { Ok = 1, Error = 2 };
  Kind kind = Kind::Ok;
  // Meaningful for Kind::Error alone; ok() leaves it at Unknown.
  AssetError error = AssetError::Unknown;

  static AssetResult ok() { return {}; }
  static AssetResult fail(AssetError error) { return {Kind::Error, error}; }
  bool isOk() const { return kind == Kind::Ok; }
  // Two successes are equal whatever their error fields hold.
  bool operator==(const AssetResult& other) const {
    return kind == other.kind && (kind == Kind::Ok || error == other.error);
  }
};

}  // namespace asset
