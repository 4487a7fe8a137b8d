/*
 * Encodes and decodes vectors, quaternions and runs of floats in the bit format that a mode
 * selects. Each pack method has an unpack twin that must read the same widths in the same order,
 * because neither the mode nor a length is written here. Some modes send a single number relative
 * to a reference vector or axis, so both sides have to pass the same one. An unknown mode is
 * logged and moves no bits, and the value to unpack then stays as it was.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/profiling/source_log.h"
#include "loading/asset_api/half_float.h"
#include "streaming/bit_stream.h"
#include "streaming/smallest_three.h"
#include "streaming/streaming.h"

namespace avatar::streaming {

// The source stem these messages are reported under.
constexpr const char* kLogSource = "Data";

namespace {

constexpr float kOneThird = 0.33333334f;
constexpr float kOneOver127 = 0.007874016f;
// 225 is 15 squared, the top code of the four-bit mode after unpackFloats has squared it.
constexpr float kOneOver225 = 0.004444445f;
constexpr float kOneOver65535 = 1.5259022e-05f;
constexpr float kOneOver255 = 0.003921569f;
constexpr double kPi = std::numbers::pi;

// Widened to 64 bits so that callers can shift a field up by 32 without losing it; halfBits does
// the same for shifts up to 48.
std::uint64_t floatBits(float value) { return std::bit_cast<std::uint32_t>(value); }
// The cast drops everything above the low 32 bits, so callers pass shifted words without masking
// them; halfValue keeps the low 16 bits in the same way.
float bitsFloat(std::uint64_t bits) { return std::bit_cast<float>(static_cast<std::uint32_t>(bits)); }
std::uint64_t halfBits(float value) { return floatToHalf(value); }
float halfValue(std::uint64_t bits) { return halfToFloat(static_cast<std::uint16_t>(bits)); }

// Rounds to nearest, halfway cases away from zero, into 0..top; NaN gives 0.
std::uint64_t quantize(float value, float top) {
  // The negated test also catches NaN, which value <= 0 would let through to the integer cast,
  // where the result is undefined.
  if (!(value > 0.0f)) return 0;
  return static_cast<std::uint64_t>(std::min(std::round(value), top));
}

// A zero-length reference projects everything to 0.
float projection(const glm::vec4& v, const glm::vec4& r) {
  // Gives the factor s for which s * r comes closest to v. With r = (4, 0, 0) and v = (2, 3, 0) it
  // is 8 / 16 = 0.5, and unpacking yields (2, 0, 0): the part of v across r is lost.
  const float length = r.y * r.y + r.x * r.x + r.z * r.z;
  return length != 0.0f ? (r.y * v.y + r.x * v.x + r.z * v.z) / length : 0.0f;
}

float mean(const glm::vec4& v) { return (v.y + v.x + v.z) * kOneThird; }

// w is scaled with the other lanes, although it has no part in the factor.
glm::vec4 projected(float s, const glm::vec4& r) { return {s * r.x, s * r.y, s * r.z, s * r.w}; }

// Projects the vector part onto the axis, so the turn about a is what remains; atan2 keeps its
// sign over the range -pi to pi. The axis is expected to have length 1, since twist multiplies by
// it as it is.
float halfAngle(const glm::quat& q, const glm::vec4& a) {
  return std::atan2(q.y * a.y + q.x * a.x + q.z * a.z, q.w);
}

glm::quat twist(float halfAngleValue, const glm::vec4& a) {
  const float s = std::sin(halfAngleValue);
  return glm::quat(std::cos(halfAngleValue), s * a.x, s * a.y, s * a.z);
}

// Maps the half angle from -pi..pi to 0..1 and then to 0..top. A turn of 90 degrees about the axis
// has the half angle pi / 4, so u is 0.625 and, with top 255, 159.375 rounds to 159.
// twistHalfAngle makes about 0.776 of that, a turn of 88.9 degrees.
std::uint64_t twistCode(const glm::quat& q, const glm::vec4& a, float top) {
  const auto u = static_cast<float>((static_cast<double>(halfAngle(q, a)) + kPi) * (1.0 / (2.0 * kPi)));
  return quantize(u * top, top);
}

// Inverse of twistCode, provided that step is 1 / top for the top used there.
float twistHalfAngle(std::uint64_t code, float step) {
  const float t = static_cast<float>(code) * step;
  return static_cast<float>(static_cast<double>(t) * 2.0 * kPi - kPi);
}

}  // namespace

void Streaming::packVector(BitWriter& writer, PackVector mode, const glm::vec4& v, const glm::vec4& r) {
  switch (mode) {
    case PackVector::None: return;
    case PackVector::Half3: writer.write(48, halfBits(v.x) | halfBits(v.y) << 16 | halfBits(v.z) << 32); return;
    case PackVector::Float3: {
      // The fourth lane just fills up the second word: 96 bits are the first word and 4 bytes of
      // the second, so it is not sent.
      const float lanes[4] = {v.x, v.y, v.z, 0.0f};
      std::uint64_t words[2];
      std::memcpy(words, lanes, sizeof words);
      writer.writeWords(96, words);
      return;
    }
    case PackVector::ProjectedFloat: writer.write(32, floatBits(projection(v, r))); return;
    case PackVector::ProjectedHalf: writer.write(16, halfBits(projection(v, r))); return;
    case PackVector::MeanFloat: writer.write(32, floatBits(mean(v))); return;
    case PackVector::MeanHalf: writer.write(16, halfBits(mean(v))); return;
  }
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming::packVector - Failed to Pack Vector: invalid mode %d passed",
          static_cast<int>(mode));
}

void Streaming::unpackVector(BitReader& reader, PackVector mode, glm::vec4& out, const glm::vec4& r) {
  switch (mode) {
    case PackVector::None: return;
    case PackVector::Half3: {
      const std::uint64_t bits = reader.read(48);
      out = {halfValue(bits), halfValue(bits >> 16), halfValue(bits >> 32), 1.0f};
      return;
    }
    case PackVector::Float3: {
      const std::uint64_t low = reader.read(64);
      const std::uint64_t high = reader.read(32);
      // w stays as the caller had it, whereas Half3 sets it to 1 and the mean modes put the mean
      // into all four lanes.
      out.x = bitsFloat(low);
      out.y = bitsFloat(low >> 32);
      out.z = bitsFloat(high);
      return;
    }
    case PackVector::ProjectedFloat: out = projected(bitsFloat(reader.read(32)), r); return;
    case PackVector::ProjectedHalf: out = projected(halfValue(reader.read(16)), r); return;
    case PackVector::MeanFloat: out = glm::vec4(bitsFloat(reader.read(32))); return;
    case PackVector::MeanHalf: out = glm::vec4(halfValue(reader.read(16))); return;
  }
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming::unpackVector - Failed to Unpack Vector: invalid mode %d passed",
          static_cast<int>(mode));
}

void Streaming::packQuaternion(BitWriter& writer, PackQuat mode, const glm::quat& q, const glm::vec4& a) {
  switch (mode) {
    case PackQuat::None: return;
    case PackQuat::SmallestThree9: writer.write(29, packSmallestThree(q, 9)); return;
    case PackQuat::SmallestThree20: writer.write(62, packSmallestThree(q, 20)); return;
    case PackQuat::Half4:
      // x takes the lowest bits and w the highest; the glm constructor in unpackQuaternion takes w
      // first, hence the other order there.
      writer.write(64, halfBits(q.x) | halfBits(q.y) << 16 | halfBits(q.z) << 32 | halfBits(q.w) << 48);
      return;
    case PackQuat::Float4:
      writer.write(64, floatBits(q.x) | floatBits(q.y) << 32);
      writer.write(64, floatBits(q.z) | floatBits(q.w) << 32);
      return;
    // Sends the full angle, which the reading side halves again before it calls twist.
    case PackQuat::TwistFloat: writer.write(32, floatBits(2.0f * halfAngle(q, a))); return;
    case PackQuat::Twist16: writer.write(16, twistCode(q, a, 65535.0f)); return;
    case PackQuat::Twist8: writer.write(8, twistCode(q, a, 255.0f)); return;
  }
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming::packQuaternion - Failed to Pack Quat: invalid mode %d passed",
          static_cast<int>(mode));
}

void Streaming::unpackQuaternion(BitReader& reader, PackQuat mode, glm::quat& out, const glm::vec4& a) {
  switch (mode) {
    case PackQuat::None: return;
    case PackQuat::SmallestThree9: out = unpackSmallestThree(reader.read(29), 9); return;
    case PackQuat::SmallestThree20: out = unpackSmallestThree(reader.read(62), 20); return;
    case PackQuat::Half4: {
      const std::uint64_t bits = reader.read(64);
      out = glm::quat(halfValue(bits >> 48), halfValue(bits), halfValue(bits >> 16), halfValue(bits >> 32));
      return;
    }
    case PackQuat::Float4: {
      const std::uint64_t low = reader.read(64);
      const std::uint64_t high = reader.read(64);
      out = glm::quat(bitsFloat(high >> 32), bitsFloat(low), bitsFloat(low >> 32), bitsFloat(high));
      return;
    }
    case PackQuat::TwistFloat: out = twist(0.5f * bitsFloat(reader.read(32)), a); return;
    case PackQuat::Twist16: out = twist(twistHalfAngle(reader.read(16), kOneOver65535), a); return;
    case PackQuat::Twist8: out = twist(twistHalfAngle(reader.read(8), kOneOver255), a); return;
  }
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming::unpackQuaternion - Failed to Unpack Quat: invalid mode %d passed",
          static_cast<int>(mode));
}

void Streaming::packFloats(BitWriter& writer, PackFloat mode, std::span<const float> run) {
  switch (mode) {
    case PackFloat::None: return;
    case PackFloat::Linear7:
      // 0.5 becomes 63.5, rounds to 64 and is read back as 64 / 127, about 0.504; values outside
      // 0..1 end up at the nearer limit.
      for (const float v : run) writer.write(7, quantize(v * 127.0f, 127.0f));
      return;
    case PackFloat::Half: {
      std::size_t i = 0;
      // One write of four halves gives the same bits as four single writes, since the lowest bits
      // go first. A run of 6 is one 64-bit write and two of 16 bits.
      for (; i + 4 <= run.size(); i += 4) {
        writer.write(64, halfBits(run[i]) | halfBits(run[i + 1]) << 16 | halfBits(run[i + 2]) << 32 |
                             halfBits(run[i + 3]) << 48);
      }
      for (; i < run.size(); ++i) writer.write(16, halfBits(run[i]));
      return;
    }
    case PackFloat::Float:
      for (const float v : run) writer.write(32, floatBits(v));
      return;
    case PackFloat::SqrtCompanded4:
      // The root gives small values finer steps: 0.04 has the root 0.2, is sent as code 3 and
      // returns as 9 / 225 = 0.04, while code 1 means 1 / 225. Negative values are raised to 0
      // first, as their root would be NaN.
      for (const float v : run) writer.write(4, quantize(std::sqrt(std::max(v, 0.0f)) * 15.0f, 15.0f));
      return;
  }
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming::packFloats - Failed to Pack Floats: invalid mode %d passed",
          static_cast<int>(mode));
}

void Streaming::unpackFloats(BitReader& reader, PackFloat mode, std::span<float> run) {
  switch (mode) {
    // Nothing was sent for the run, so it is zeroed; the vector and quaternion methods leave their
    // output untouched in this mode.
    case PackFloat::None: std::fill(run.begin(), run.end(), 0.0f); return;
    case PackFloat::Linear7:
      for (float& v : run) v = static_cast<float>(reader.read(7)) * kOneOver127;
      return;
    case PackFloat::Half: {
      std::size_t i = 0;
      for (; i + 4 <= run.size(); i += 4) {
        const std::uint64_t bits = reader.read(64);
        for (std::size_t lane = 0; lane < 4; ++lane) run[i + lane] = halfValue(bits >> (16 * lane));
      }
      for (; i < run.size(); ++i) run[i] = halfValue(reader.read(16));
      return;
    }
    case PackFloat::Float:
      for (float& v : run) v = bitsFloat(reader.read(32));
      return;
    case PackFloat::SqrtCompanded4:
      for (float& v : run) {
        const auto n = static_cast<float>(reader.read(4));
        v = n * n * kOneOver225;
      }
      return;
  }
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming::unpackFloats - Failed to Unpack Floats: invalid mode %d passed",
          static_cast<int>(mode));
}

}  // namespace avatar::streaming
