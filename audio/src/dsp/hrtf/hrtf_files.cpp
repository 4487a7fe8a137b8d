/*
 * Reads HRTFs from two binary layouts and writes one of them. The readers fill a fresh object and
 * swap it in only after the whole body was accepted, so a failed read leaves the current data as
 * it was, though the stream has moved on. Sizes in the input are held in check in two ways: a byte
 * budget when the total size is known, and buffers that grow with the arriving data. writeData
 * must emit its fields in exactly the order in which readKyxaBody takes them.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "dsp/hrtf/hrtf.h"
#include "geometric/serializer.h"

namespace kyxa {
namespace {

// Budget for streams of unknown size: take then still rejects products that overflow, while
// readGrowing handles counts larger than the stream.
constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

// Counts read from a file are checked against the bytes that can still follow
// before anything is allocated for them.
class Budget {
 public:
  explicit Budget(std::uint64_t bytes) : left_(bytes) {}
  // Takes a * b * c bytes; false on overflow or when they exceed what is left.
  bool take(std::uint64_t a, std::uint64_t b = 1, std::uint64_t c = 1) {
    // Both multiplications are checked before the comparison, and left_ changes only on success.
    // Two channels, 100 directions and 1024 bytes per response take 204800 bytes.
    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(a, b, &bytes) || __builtin_mul_overflow(bytes, c, &bytes)) return false;
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
  }

 private:
  std::uint64_t left_;
};

bool readFloats(const kyxAudioSerializer& s, float* out, std::uint64_t count) {
  return readBytes(s, out, count * sizeof(float));
}

// Reads `count` floats into a buffer that grows only as the data arrives, so that
// a count larger than the stream fails at its end instead of allocating for it.
bool readGrowing(const kyxAudioSerializer& s, std::vector<float>& out, std::uint64_t a, std::uint64_t b = 1,
                 std::uint64_t c = 1) {
  std::uint64_t count = 0;
  if (__builtin_mul_overflow(a, b, &count) || __builtin_mul_overflow(count, c, &count)) return false;
  constexpr std::uint64_t kChunk = 1 << 16;
  out.clear();
  try {
    while (out.size() < count) {
      std::size_t done = out.size();
      // At most 65536 floats are added per round, so 150000 floats arrive as 65536, 65536 and
      // 18928.
      std::size_t next = std::size_t(std::min(count - done, kChunk));
      out.resize(done + next);
      if (!readFloats(s, out.data() + done, next)) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool skip(const kyxAudioSerializer& s, std::uint64_t bytes) {
  while (bytes > 0) {
    // Seeks in steps of at most 2^30 bytes, which keeps the signed step positive. The callback has
    // to report exactly the requested distance, otherwise the skip fails.
    std::int64_t step = std::int64_t(std::min<std::uint64_t>(bytes, 1u << 30));
    if (s.seek(s.userData, step) != step) return false;
    bytes -= std::uint64_t(step);
  }
  return true;
}

bool readKyxaBody(const kyxAudioSerializer& s, std::uint16_t version, HRTF& hrtf, Budget budget) {
  std::uint32_t domain = 0, format = 0, shellCount = 0, channels = 0, length = 0, stored = 0;
  double rate = 0;
  if (!readValue(s, domain) || !readValue(s, format) || !readValue(s, shellCount) || !readValue(s, channels) ||
      !readValue(s, length) || !readValue(s, stored) || !readValue(s, rate))
    return false;
  // Checked before the value is cast to the enum and before the format decides any size.
  if (domain > 1 || format > MagnitudePhase) return false;
  hrtf.domain = HRTFDomain(domain);
  hrtf.setFormat(format);
  hrtf.channelCount = channels;
  hrtf.setLength(length);
  hrtf.sampleRate = float(rate);
  // F is the stored length of the format: any other count would size the shells' storage
  // apart from the floats the file carries.
  if (stored != hrtf.getStoredLength()) return false;
  // Version 1 bodies lack these two fields, so the values copied in by startFrom stay in place.
  if (version >= 2) {
    if (!readValue(s, hrtf.interpolation) || !readFloats(s, hrtf.orientation.data(), 9)) return false;
  }
  // Has to select the same formats as hasDelays(), which decides in writeData whether the delay
  // block exists.
  const bool delays = format == Magnitude || format == LogMagnitude;
  for (std::uint32_t i = 0; i < shellCount; ++i) {
    std::uint32_t count = 0;
    float radius = 1.0f;
    // The whole shell is charged before its arrays are read. With 2 channels, 3 directions, 4
    // stored floats, delays and a spatial domain, that is 8 for count and radius, 96 for
    // responses, 24 for delays and 36 for directions, 164 bytes in total.
    if (!budget.take(8) || !readValue(s, count) || !readValue(s, radius)) return false;
    if (!budget.take(channels, count, std::uint64_t(stored) * 4)) return false;
    if (delays && !budget.take(channels, count, 4)) return false;
    if (hrtf.domain == HRTFDomain::Spatial && !budget.take(count, 12)) return false;
    std::vector<float> responses, delayValues, directions;
    if (!readGrowing(s, responses, channels, count, stored)) return false;
    if (delays && !readGrowing(s, delayValues, channels, count)) return false;
    if (hrtf.domain == HRTFDomain::Spatial && !readGrowing(s, directions, count, 3)) return false;
    std::int64_t index = hrtf.addShell(radius, count);
    if (index < 0) return false;
    HRTFShell& shell = *hrtf.shells[std::size_t(index)];
    // The copies below fill just the first stored floats of each response; this gives anything
    // behind them a defined value.
    shell.responses.zero();
    // The loops run only over floats the file carried: a channel count paid for by no data
    // (empty shells, nothing stored) would otherwise cost billions of empty steps.
    if (count > 0 && stored > 0) {
      for (std::uint32_t c = 0; c < channels; ++c) {
        for (std::uint32_t k = 0; k < count; ++k) {
          std::memcpy(shell.response(c, k, hrtf.stride), responses.data() + (std::uint64_t(c) * count + k) * stored,
                      stored * sizeof(float));
        }
      }
    }
    if (count > 0 && delays) {
      for (std::uint32_t c = 0; c < channels; ++c)
        std::memcpy(shell.delays.row(c), delayValues.data() + std::uint64_t(c) * count, count * sizeof(float));
    }
    if (!directions.empty()) std::memcpy(shell.directions.front().data(), directions.data(), directions.size() * sizeof(float));
  }
  return true;
}

// A fresh object that keeps what a read does not replace.
void startFrom(const HRTF& target, HRTF& fresh) {
  fresh.interpolation = target.interpolation;
  fresh.orientation = target.orientation;
}

// The Dat layout says nothing of its size up front: every array grows only as its
// floats arrive, and a shell is sized only once its responses were read, so a count
// larger than the stream fails at its end instead of allocating for it.
bool readDatBody(const kyxAudioSerializer& s, HRTF& hrtf) {
  std::uint32_t header[6] = {};
  if (!readBytes(s, header, sizeof(header))) return false;
  const std::uint32_t blocks = header[1];
  const std::int32_t length = std::int32_t(header[3]);
  const std::uint32_t bins = header[4];
  const std::int32_t rate = std::int32_t(header[5]);
  // Seen as signed numbers, values from 2^31 upwards turn negative and are rejected here together
  // with zero.
  if (length <= 0 || rate <= 0) return false;
  hrtf.channelCount = 2;
  hrtf.domain = HRTFDomain::Spatial;
  hrtf.format = Spectrum;
  hrtf.setLength(std::uint64_t(length));
  hrtf.setFormat(Spectrum);
  hrtf.sampleRate = float(rate);
  const std::uint64_t n = hrtf.fftSize;
  // A real transform of n points has n / 2 + 1 distinct bins, 257 for 512; the unpacking below
  // depends on that match.
  if (n < 2 || bins != n / 2 + 1) return false;
  for (std::uint32_t block = 0; block < blocks; ++block) {
    std::uint32_t count = 0;
    if (!readValue(s, count) || count == 0) return false;
    std::vector<float> axes;
    if (!readGrowing(s, axes, 3, count)) return false;
    std::vector<std::array<float, 3>> directions(count);
    for (std::uint32_t k = 0; k < count; ++k) {
      float x = axes[k], y = axes[count + k], z = axes[2ull * count + k];
      // The axes come as three separate runs, all x, then y, then z, and are turned into this
      // code's frame: (1, 0, 0) becomes (0, 0, -1).
      directions[k] = {-y, z, -x};
    }
    const auto& first = directions.front();
    // The first direction alone sets the radius of the shell. It exists because a count of 0 was
    // refused above.
    float radius = std::sqrt(first[0] * first[0] + first[1] * first[1] + first[2] * first[2]);
    std::uint32_t skipped = 0;
    if (!readValue(s, skipped) || !skip(s, 12ull * skipped)) return false;
    std::vector<float> arrays;
    if (!readGrowing(s, arrays, 4, bins, count)) return false;
    std::int64_t index = hrtf.addShell(radius, count);
    if (index < 0) return false;
    HRTFShell& shell = *hrtf.shells[std::size_t(index)];
    shell.directions = std::move(directions);
    for (std::uint64_t c = 0; c < 2; ++c) {
      const float* re = arrays.data() + (2 * c) * bins * count;
      const float* im = re + std::uint64_t(bins) * count;
      for (std::uint32_t k = 0; k < count; ++k) {
        float* out = shell.response(c, k, hrtf.stride);
        // Packs the spectrum: the real parts of the first and last bin share the first two floats,
        // and their imaginary parts are dropped. The bins between follow as pairs, so 257 bins
        // fill 512 floats. The input runs bin by bin over all directions, hence the index j *
        // count + k.
        out[0] = re[k];
        out[1] = re[std::uint64_t(bins - 1) * count + k];
        for (std::uint64_t j = 1; j + 1 < bins; ++j) {
          out[2 * j] = re[j * count + k];
          out[2 * j + 1] = im[j * count + k];
        }
      }
    }
    // Passes over records made of an order and (order + 1)^2 items of the given width: order 3
    // with width 4 skips 64 bytes. The checks matter, as an order of 2^32 - 1 gives a side of
    // 2^32, whose square no longer fits 64 bits.
    auto skipOrders = [&](std::uint64_t records, std::uint64_t width) {
      for (std::uint64_t r = 0; r < records; ++r) {
        std::uint32_t order = 0;
        std::uint64_t side = 0, bytes = 0;
        if (!readValue(s, order)) return false;
        side = std::uint64_t(order) + 1;
        if (__builtin_mul_overflow(side, side, &bytes) || __builtin_mul_overflow(bytes, width, &bytes)) return false;
        if (!skip(s, bytes)) return false;
      }
      return true;
    };
    // The remaining parts of a block are not used, but their sizes must add up exactly, or the
    // next block's count would be read from the wrong place.
    if (!skip(s, (std::uint64_t(count) * bins + count) * 8)) return false;
    if (!skipOrders(2, 4) || !skipOrders(2ull * bins, 4)) return false;
    if (!skip(s, std::uint64_t(count) * bins * 24)) return false;
    if (!skipOrders(2ull * bins, 8) || !skipOrders(2ull * bins, 8)) return false;
  }
  // The closing value must match, which also catches a walk through the blocks that ended at the
  // wrong position.
  std::uint32_t marker = 0;
  return readValue(s, marker) && marker == 2489;
}

}  // namespace

bool HRTF::readBody(const kyxAudioSerializer& serializer, std::uint16_t version) {
  HRTF fresh;
  startFrom(*this, fresh);
  // Expects the file header to be consumed already. Nothing tells the length of a callback stream,
  // hence the unbounded budget.
  if (!readKyxaBody(serializer, version, fresh, Budget(kUnbounded))) return false;
  swap(fresh);
  return true;
}

bool HRTF::readData(const kyxAudioSerializer& serializer) {
  if (!serializer.read) return false;
  std::uint16_t version = 0;
  if (!readFileHeader(serializer, "HRTF", version) || (version != 1 && version != 2)) return false;
  return readBody(serializer, version);
}

bool HRTF::readMemory(const void* bytes, std::uint64_t size) {
  if (!bytes && size) return false;
  MemoryStream stream{static_cast<const std::uint8_t*>(bytes), size, 0};
  kyxAudioSerializer serializer = clampingMemorySerializer(stream);
  std::uint16_t version = 0;
  if (!readFileHeader(serializer, "HRTF", version) || (version != 1 && version != 2)) return false;
  HRTF fresh;
  startFrom(*this, fresh);
  // The header has advanced the position, so the budget is what remains of the buffer, and counts
  // beyond it fail before any array is read.
  if (!readKyxaBody(serializer, version, fresh, Budget(size - stream.position))) return false;
  swap(fresh);
  return true;
}

bool HRTF::readDat(const kyxAudioSerializer& serializer) {
  // Seeking is required here, unlike in readData, because parts of each block are skipped.
  if (!serializer.read || !serializer.seek) return false;
  HRTF fresh;
  startFrom(*this, fresh);
  if (!readDatBody(serializer, fresh)) return false;
  swap(fresh);
  return true;
}

bool HRTF::writeData(const kyxAudioSerializer& s) const {
  if (!s.write || !writeFileHeader(s, "HRTF", 2)) return false;
  const std::uint32_t stored = std::uint32_t(getStoredLength());
  const std::uint32_t header[6] = {std::uint32_t(domain), format, std::uint32_t(shells.size()),
                                   std::uint32_t(channelCount), std::uint32_t(length), stored};
  // The six 32-bit words and the double follow the reader's order; the 36 bytes are the nine
  // orientation floats of version 2.
  if (!writeBytes(s, header, sizeof(header)) || !writeValue(s, double(sampleRate)) || !writeValue(s, interpolation) ||
      !writeBytes(s, orientation.data(), 36))
    return false;
  for (const auto& shell : shells) {
    const std::uint32_t count = std::uint32_t(shell->count);
    if (!writeValue(s, count) || !writeValue(s, shell->radius)) return false;
    for (std::uint64_t c = 0; c < channelCount; ++c) {
      for (std::uint64_t k = 0; k < shell->count; ++k) {
        // Responses are written one by one without the gap that the stride may leave between them.
        if (!writeBytes(s, shell->response(c, k, stride), 4ull * stored)) return false;
      }
    }
    if (hasDelays()) {
      for (std::uint64_t c = 0; c < channelCount; ++c) {
        if (!writeBytes(s, shell->delays.row(c), 4ull * count)) return false;
      }
    }
    if (domain == HRTFDomain::Spatial && count > 0 && !writeBytes(s, shell->directions.front().data(), 12ull * count))
      return false;
  }
  return true;
}

}  // namespace kyxa
