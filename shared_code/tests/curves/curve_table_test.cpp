/*
 * Pins the curve table down from several sides, because a wrong sample would otherwise go
 * unnoticed. Selected positions are compared with literal values, then whole rows are checked for
 * two-decimal values, for where they reach 1 and for never falling. The last test goes through
 * sampleCurve and covers how a position in a row's range becomes a sample index.
 */
#include "curves/curve_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using curves::curveTable;
using curves::sampleCurve;

struct Range {
  float lower, upper;
};

// Each row's range and its samples at positions 0, 10, 25, 50, 75, 90 and 100.
struct TellingPoints {
  Range range;
  float at[7];
};

// Index i here belongs to at[i] in each row below, so the two lists must keep the same order and
// length.
constexpr int kPositions[7] = {0, 10, 25, 50, 75, 90, 100};

constexpr TellingPoints kRows[curves::kRowCount] = {
    {{0, 1}, {0, 0.19f, 0.44f, 0.75f, 0.94f, 0.99f, 1}},
    {{0, 1}, {0, 0.19f, 0.44f, 0.75f, 0.94f, 0.99f, 1}},
    {{0, 1}, {0, 0, 0, 0.73f, 0.95f, 0.99f, 1}},
    {{0, 1}, {0, 0.18f, 0.95f, 0.58f, 0.19f, 0.06f, 0}},
    {{0, 1}, {0, 0, 0.05f, 0.5f, 0.95f, 1, 1}},
    {{0, 1}, {1, 1, 1, 1, 1, 1, 1}},
    {{0, 1}, {0, 0, 0, 0.66f, 1, 1, 1}},
    {{0, 0.35f}, {0.14f, 0.14f, 0.14f, 0.14f, 0.15f, 0.16f, 0.16f}},
    {{-20, 20}, {0.03f, 0.04f, 0.17f, 0.26f, 0.17f, 0.04f, 0.03f}},
    {{0, 1}, {0, 0.15f, 0.66f, 0.95f, 0.4f, 0.08f, 0}},
    {{0, 1}, {0, 1, 0.99f, 0.71f, 0.27f, 0.07f, 0}},
};

TEST(CurveTable, RowsHaveTheirRangesAndTellingPoints) {
  for (std::size_t row = 0; row < curves::kRowCount; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(curveTable[row].lower, kRows[row].range.lower);
    EXPECT_EQ(curveTable[row].upper, kRows[row].range.upper);
    // The comparison is exact, without a tolerance: the table has to hold the very float that the
    // literal above gives.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(curveTable[row].samples[kPositions[i]], kRows[row].at[i]) << kPositions[i];
  }
}

TEST(CurveTable, EverySampleIsTheFloatOfATwoDecimalValue) {
  for (std::size_t row = 0; row < curves::kRowCount; ++row) {
    for (std::size_t k = 0; k < curves::kSampleCount; ++k) {
      const float sample = curveTable[row].samples[k];
      // Rounding removes the error of the multiplication. For 0.19f it gives 19, and 19 / 100.0
      // narrowed to float is the literal's value again.
      const float hundredths = std::round(sample * 100.0f);
      EXPECT_EQ(sample, static_cast<float>(hundredths / 100.0)) << row << " " << k;
      EXPECT_GE(sample, 0.0f);
      EXPECT_LE(sample, 1.0f);
    }
  }
}

// Works both ways: within from..to, positions inside first..last must be 1 and the others must
// not. All limits are inclusive. A row with two separate peaks needs one call for each half, as
// row 8 does.
void expectOnesExactlyAt(std::size_t row, std::size_t first, std::size_t last, std::size_t from, std::size_t to) {
  for (std::size_t k = from; k <= to; ++k) {
    EXPECT_EQ(curveTable[row].samples[k] == 1.0f, k >= first && k <= last) << "row " << row << " position " << k;
  }
}

TEST(CurveTable, PeaksAndDips) {
  expectOnesExactlyAt(3, 29, 31, 0, 100);
  expectOnesExactlyAt(9, 40, 45, 0, 100);
  expectOnesExactlyAt(10, 1, 23, 0, 100);
  // Row 8 rises to 1 at 46, falls to the centre's 0.26 and rises to 1 again at 54.
  expectOnesExactlyAt(8, 46, 46, 0, 50);
  expectOnesExactlyAt(8, 54, 54, 50, 100);
  EXPECT_EQ(curveTable[8].samples[50], 0.26f);
  // Row 5 is 1 but for a dip through 26 to 34, lowest at 30.
  expectOnesExactlyAt(5, 0, 25, 0, 25);
  expectOnesExactlyAt(5, 35, 100, 35, 100);
  for (std::size_t k = 26; k <= 34; ++k) EXPECT_GE(curveTable[5].samples[k], curveTable[5].samples[30]);
  EXPECT_EQ(curveTable[5].samples[30], 0.4f);
}

TEST(CurveTable, RisingRowsNeverFall) {
  // Equal neighbours pass, so flat stretches such as the zeros at the start of row 6 are allowed.
  // The rows left out fall somewhere.
  for (std::size_t row : {0, 1, 2, 4, 6, 7}) {
    for (std::size_t k = 1; k < curves::kSampleCount; ++k) {
      EXPECT_GE(curveTable[row].samples[k], curveTable[row].samples[k - 1]) << row << " " << k;
    }
  }
}

TEST(SampleCurve, RoundsAndClampsThePosition) {
  // Row 8 spans -20 to 20, so -1.6 lies 18.4 / 40 of the way along, which is position 46, its
  // first peak.
  struct Case {
    std::size_t row;
    float x;
    float expected;
  } cases[] = {
      {8, 0.0f, 0.26f},     // position 50
      {8, -25.0f, 0.03f},   // below the range: position 0
      {8, 25.0f, 0.03f},    // above the range: position 100
      {8, -1.6f, 1.0f},     // position 46
      {3, 0.295f, 1.0f},    // 29.5 rounds away from zero to 30
      {3, 0.104f, 0.18f},   // 10.4 rounds down to 10
      {10, 0.005f, 1.0f},   // 0.5 rounds up to position 1
      {5, 0.3f, 0.4f},
      {0, std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sampleCurve(c.row, c.x), c.expected) << c.row << " " << c.x;
  }
  // kRowCount is the first index past the table and is answered with 0.
  EXPECT_EQ(sampleCurve(curves::kRowCount, 0.5f), 0.0f);
}

}  // namespace
