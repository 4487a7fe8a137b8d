/*
 * Checks how error codes from different areas are turned into public result numbers. The first two
 * tests feed plain numeric codes through a local error type, including one code past the end of
 * each table; the last goes through the named asset errors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <expected>

#include "loading/asset_api/result_mapping.h"

namespace {

// It has no enumerators, but its fixed underlying type lets it hold any 32-bit number, so codes
// outside a table can be tried as well.
enum class Code : std::uint32_t {};
using Outcome = std::expected<void, Code>;
// Code 0 is still an error here: an Outcome made this way holds no value, unlike Outcome{}, which
// is success.
Outcome fail(std::uint32_t code) { return std::unexpected(Code(code)); }

TEST(ResultMapping, EachAreaHasItsOwnTable) {
  struct Row {
    // The lambdas below capture nothing, so they convert to this plain function pointer and let
    // one loop serve the different areas.
    kyxAvatar2Result (*map)(const Outcome&);
    kyxAvatar2Result expected[7];  // errors 0 to 5, then 6
  } rows[] = {
      {[](const Outcome& r) { return tracking::toKyxAvatar2Result(r); }, {8, 16, 2, 5, 1, 1, 1}},
      {[](const Outcome& r) { return avatar::streaming::toKyxAvatar2Result(r); }, {13, 12, 1, 14, 15, 22, 1}},
      {[](const Outcome& r) { return asset::toKyxAvatar2Result(r); }, {7, 6, 21, 5, 1, 8, 1}},
      {[](const Outcome& r) { return entities::toKyxAvatar2Result(r); }, {7, 1, 1, 1, 1, 1, 1}},
      {[](const Outcome& r) { return input::toKyxAvatar2Result(r); }, {8, 16, 2, 1, 13, 1, 1}},
      {[](const Outcome& r) { return behavior::legacy::toKyxAvatar2Result(r); }, {8, 3, 7, 5, 1, 1, 1}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.map(Outcome{}), kyxAvatar2Result_Success);
    // The same code means different things by area: 2 gives 2 for tracking but 21 for asset. Code
    // 6 gives 1 in all six rows.
    for (std::uint32_t code = 0; code < 7; ++code) EXPECT_EQ(row.map(fail(code)), row.expected[code]) << code;
  }
}

TEST(ResultMapping, SpecificationErrorsHaveNineCodes) {
  // The tenth entry is for code 9, the first past the table; it gives 1, as codes 2 and 5 do.
  const kyxAvatar2Result expected[] = {3, 5, 1, 20, 5, 1, 14, 13, 17, 1};
  EXPECT_EQ(asset::specification::toKyxAvatar2Result(Outcome{}), kyxAvatar2Result_Success);
  for (std::uint32_t code = 0; code < 10; ++code)
    EXPECT_EQ(asset::specification::toKyxAvatar2Result(fail(code)), expected[code]) << code;
}

TEST(ResultMapping, AssetErrors) {
  using asset::AssetError;
  using asset::AssetResult;
  EXPECT_EQ(assetErrorToResult(AssetResult::ok()), kyxAvatar2Result_Success);
  const std::pair<AssetError, kyxAvatar2Result> cases[] = {
      {AssetError::IndexOutOfRange, kyxAvatar2Result_IndexOutOfRange},
      {AssetError::BufferTooSmall, kyxAvatar2Result_BufferTooSmall},
      {AssetError::NotFound, kyxAvatar2Result_NotFound},
      {AssetError::BadParameter, kyxAvatar2Result_BadParameter},
      {AssetError::DataNotAvailable, kyxAvatar2Result_DataNotAvailable},
      {AssetError::Unsupported, kyxAvatar2Result_Unsupported},
      {AssetError::Unknown, kyxAvatar2Result_Unknown},
  };
  // Compared by name, so this test does not depend on the numeric values of the errors.
  for (const auto& [error, result] : cases) EXPECT_EQ(assetErrorToResult(AssetResult::fail(error)), result);
}

}  // namespace
