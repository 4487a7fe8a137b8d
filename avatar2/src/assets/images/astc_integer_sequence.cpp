#include "assets/images/astc_integer_sequence.h"

#include <array>
#include <mutex>

namespace images {
namespace {

constexpr unsigned kRangeCount = 21;
constexpr AstcRange kRanges[kRangeCount] = {
    {0, 0, 1}, {1, 0, 0}, {0, 0, 2}, {0, 1, 0}, {1, 0, 1}, {0, 0, 3}, {0, 1, 1}, {1, 0, 2}, {0, 0, 4}, {0, 1, 2}, {1, 0, 3},
    {0, 0, 5}, {0, 1, 3}, {1, 0, 4}, {0, 0, 6}, {0, 1, 4}, {1, 0, 5}, {0, 0, 7}, {0, 1, 5}, {1, 0, 6}, {0, 0, 8}};

// Packed 8-bit trit blocks (five trits) and 7-bit quint blocks (three quints), by
// the digits read as one base-3 or base-5 number, lowest digit first.
std::array<std::uint8_t, 243> tritPacking;
std::array<std::uint8_t, 125> quintPacking;
std::once_flag tablesOnce;

unsigned field(unsigned value, unsigned high, unsigned low) { return (value >> low) & ((1u << (high - low + 1)) - 1); }

// The five trits an 8-bit packing stands for.
std::array<unsigned, 5> unpackTrits(unsigned t) {
  unsigned c;
  std::array<unsigned, 5> trit{};
  if (field(t, 4, 2) == 7) {
    c = (field(t, 7, 5) << 2) | field(t, 1, 0);
    trit[4] = trit[3] = 2;
  } else {
    c = field(t, 4, 0);
    if (field(t, 6, 5) == 3) {
      trit[4] = 2;
      trit[3] = field(t, 7, 7);
    } else {
      trit[4] = field(t, 7, 7);
      trit[3] = field(t, 6, 5);
    }
  }
  if (field(c, 1, 0) == 3) {
    trit[2] = 2;
    trit[1] = field(c, 4, 4);
    trit[0] = (field(c, 3, 3) << 1) | (field(c, 2, 2) & ~field(c, 3, 3) & 1);
  } else if (field(c, 3, 2) == 3) {
    trit[2] = 2;
    trit[1] = 2;
    trit[0] = field(c, 1, 0);
  } else {
    trit[2] = field(c, 4, 4);
    trit[1] = field(c, 3, 2);
    trit[0] = (field(c, 1, 1) << 1) | (field(c, 0, 0) & ~field(c, 1, 1) & 1);
  }
  return trit;
}

// The three quints a 7-bit packing stands for.
std::array<unsigned, 3> unpackQuints(unsigned q) {
  std::array<unsigned, 3> quint{};
  if (field(q, 2, 1) == 3 && field(q, 6, 5) == 0) {
    const unsigned q0 = field(q, 0, 0);
    quint[2] = (q0 << 2) | ((field(q, 4, 4) & ~q0 & 1) << 1) | (field(q, 3, 3) & ~q0 & 1);
    quint[1] = quint[0] = 4;
    return quint;
  }
  unsigned c;
  if (field(q, 2, 1) == 3) {
    quint[2] = 4;
    c = (field(q, 4, 3) << 3) | ((~field(q, 6, 5) & 3) << 1) | field(q, 0, 0);
  } else {
    quint[2] = field(q, 6, 5);
    c = field(q, 4, 0);
  }
  if (field(c, 2, 0) == 5) {
    quint[1] = 4;
    quint[0] = field(c, 4, 3);
  } else {
    quint[1] = field(c, 4, 3);
    quint[0] = field(c, 2, 0);
  }
  return quint;
}

// ASTC's colour unquantisation: plain bits are replicated; a trit or quint scales a
// bit pattern of the low bits, whose lowest bit mirrors the result. Colour ranges
// have at least 6 levels, so a trit or quint always has bits beside it.
std::uint8_t unquantize(const AstcRange& range, unsigned value) {
  const unsigned bits = range.bits;
  if (!range.trits && !range.quints) {
    unsigned result = 0;
    for (int shift = 8 - static_cast<int>(bits); shift > -static_cast<int>(bits); shift -= static_cast<int>(bits)) {
      result |= shift >= 0 ? value << shift : value >> -shift;
    }
    return static_cast<std::uint8_t>(result & 0xFF);
  }
  const unsigned digit = value >> bits;
  const unsigned low = value & ((1u << bits) - 1);
  const unsigned a = (low & 1) ? 0x1FF : 0;
  auto bit = [low](unsigned index) { return (low >> index) & 1u; };
  unsigned b = 0;
  unsigned c = 0;
  if (range.trits) {
    switch (bits) {
      case 1: c = 204; break;
      case 2: b = (bit(1) << 8) | (bit(1) << 4) | (bit(1) << 2) | (bit(1) << 1); c = 93; break;
      case 3: b = (bit(2) << 8) | (bit(1) << 7) | (bit(2) << 3) | (bit(1) << 2) | (bit(2) << 1) | bit(1); c = 44; break;
      case 4: b = (bit(3) << 8) | (bit(2) << 7) | (bit(1) << 6) | (bit(3) << 2) | (bit(2) << 1) | bit(1); c = 22; break;
      case 5: b = (bit(4) << 8) | (bit(3) << 7) | (bit(2) << 6) | (bit(1) << 5) | (bit(4) << 1) | bit(3); c = 11; break;
      default:
        b = (bit(5) << 8) | (bit(4) << 7) | (bit(3) << 6) | (bit(2) << 5) | (bit(1) << 4) | bit(5);
        c = 5;
        break;
    }
  } else {
    switch (bits) {
      case 1: c = 113; break;
      case 2: b = (bit(1) << 8) | (bit(1) << 3) | (bit(1) << 2); c = 54; break;
      case 3: b = (bit(2) << 8) | (bit(1) << 7) | (bit(2) << 2) | (bit(1) << 1) | bit(2); c = 26; break;
      case 4: b = (bit(3) << 8) | (bit(2) << 7) | (bit(1) << 6) | (bit(3) << 1) | bit(2); c = 13; break;
      default: b = (bit(4) << 8) | (bit(3) << 7) | (bit(2) << 6) | (bit(1) << 5) | bit(4); c = 6; break;
    }
  }
  unsigned t = digit * c + b;
  t ^= a;
  return static_cast<std::uint8_t>((a & 0x80) | (t >> 2));
}

void buildTables() {
  // Thirteen trit combinations and one quint combination (three 4s) have more than
  // one packing; encoders write the lowest trit packing and the highest quint one.
  tritPacking.fill(0);
  std::array<bool, 243> tritSeen{};
  for (unsigned t = 0; t < 256; ++t) {
    const auto trit = unpackTrits(t);
    const unsigned index = trit[0] + 3 * trit[1] + 9 * trit[2] + 27 * trit[3] + 81 * trit[4];
    if (!tritSeen[index]) tritPacking[index] = static_cast<std::uint8_t>(t);
    tritSeen[index] = true;
  }
  for (unsigned q = 0; q < 128; ++q) {
    const auto quint = unpackQuints(q);
    const unsigned index = quint[0] + 5 * quint[1] + 25 * quint[2];
    quintPacking[index] = static_cast<std::uint8_t>(q);
  }
  for (unsigned r = 0; r < kRangeCount; ++r) {
    const AstcRange& range = kRanges[r];
    if ((range.trits || range.quints) && range.bits == 0) continue;
    const unsigned levels = (range.trits ? 3u : range.quints ? 5u : 1u) << range.bits;
    for (unsigned value = 0; value < levels; ++value) astc_tables::unquantized[r][value] = unquantize(range, value);
  }
}

// Groups of values whose digits (above their plain bits) are packed into one number,
// its bits spread behind each value's plain bits as the format interleaves them.
template <std::size_t GroupSize>
void writeGroups(BlockWriter& group, const std::uint8_t* values, unsigned count, unsigned bits, unsigned base,
                 const unsigned (&packedBits)[GroupSize], const std::uint8_t* packing) {
  const unsigned mask = (1u << bits) - 1;
  for (unsigned first = 0; first < count; first += GroupSize) {
    unsigned digits = 0;
    unsigned scale = 1;
    for (unsigned i = 0; i < GroupSize; ++i, scale *= base) {
      digits += (first + i < count ? values[first + i] >> bits : 0) * scale;
    }
    unsigned packed = packing[digits];
    for (unsigned i = 0; i < GroupSize; ++i) {
      group.write(first + i < count ? values[first + i] & mask : 0, bits);
      group.write(packed, packedBits[i]);
      packed >>= packedBits[i];
    }
  }
}

std::uint32_t hash52(std::uint32_t p) {
  p ^= p >> 15;
  p *= 0xEEDE0891u;
  p ^= p >> 5;
  p += p << 16;
  p ^= p >> 7;
  p ^= p >> 3;
  p ^= p << 6;
  p ^= p >> 17;
  return p;
}

}  // namespace

namespace astc_tables {
std::array<std::array<std::uint8_t, 256>, 21> unquantized;
}  // namespace astc_tables

AstcRange astcRange(unsigned rangeIndex) { return kRanges[rangeIndex]; }

unsigned astcSequenceBits(unsigned rangeIndex, unsigned count) {
  const AstcRange range = kRanges[rangeIndex];
  unsigned bits = count * range.bits;
  if (range.trits) bits += (8 * count + 4) / 5;
  if (range.quints) bits += (7 * count + 2) / 3;
  return bits;
}

void initAstcTables() { std::call_once(tablesOnce, buildTables); }


void writeAstcSequence(BlockWriter& writer, unsigned rangeIndex, const std::uint8_t* values, unsigned count) {
  const AstcRange range = kRanges[rangeIndex];
  const unsigned bits = range.bits;
  const unsigned end = writer.offset + astcSequenceBits(rangeIndex, count);
  // Each group is written whole, its missing values as zero, then cut at the
  // sequence's length.
  BlockWriter group;
  if (range.trits) {
    static constexpr unsigned kTritBits[5] = {2, 2, 1, 2, 1};
    writeGroups(group, values, count, bits, 3, kTritBits, tritPacking.data());
  } else if (range.quints) {
    static constexpr unsigned kQuintBits[3] = {3, 2, 2};
    writeGroups(group, values, count, bits, 5, kQuintBits, quintPacking.data());
  } else {
    for (unsigned i = 0; i < count; ++i) group.write(values[i], bits);
  }
  for (unsigned offset = 0; writer.offset < end; offset += 32) {
    const unsigned take = end - writer.offset < 32 ? end - writer.offset : 32;
    writer.write(group.block.bits(offset, take), take);
  }
}

unsigned astcPartitionOf(unsigned seed, unsigned partitionCount, unsigned x, unsigned y) {
  // Small blocks (fewer than 31 texels) sample the pattern at doubled coordinates.
  x <<= 1;
  y <<= 1;
  seed += (partitionCount - 1) * 1024;
  const std::uint32_t rnum = hash52(seed);
  unsigned s[12] = {rnum & 0xF,         (rnum >> 4) & 0xF,  (rnum >> 8) & 0xF,  (rnum >> 12) & 0xF,
                    (rnum >> 16) & 0xF, (rnum >> 20) & 0xF, (rnum >> 24) & 0xF, (rnum >> 28) & 0xF,
                    (rnum >> 18) & 0xF, (rnum >> 22) & 0xF, (rnum >> 26) & 0xF, ((rnum >> 30) | (rnum << 2)) & 0xF};
  for (unsigned& value : s) value *= value;
  unsigned sh1;
  unsigned sh2;
  if (seed & 1) {
    sh1 = (seed & 2) ? 4 : 5;
    sh2 = partitionCount == 3 ? 6 : 5;
  } else {
    sh1 = partitionCount == 3 ? 6 : 5;
    sh2 = (seed & 2) ? 4 : 5;
  }
  const unsigned sh3 = (seed & 0x10) ? sh1 : sh2;
  for (unsigned i = 0; i < 8; ++i) s[i] >>= (i % 2 == 0) ? sh1 : sh2;
  for (unsigned i = 8; i < 12; ++i) s[i] >>= sh3;
  const unsigned a = (s[0] * x + s[1] * y + (rnum >> 14)) & 0x3F;
  const unsigned b = (s[2] * x + s[3] * y + (rnum >> 10)) & 0x3F;
  unsigned c = (s[4] * x + s[5] * y + (rnum >> 6)) & 0x3F;
  if (partitionCount < 3) c = 0;
  // A fourth partition is never asked for.
  if (a >= b && a >= c) return 0;
  return b >= c ? 1 : 2;
}

}  // namespace images
