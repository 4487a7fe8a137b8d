/*
 * Manages the layout and storage of an HRTF set: sizes derived from format and length, and shells
 * sorted by radius. Format and length must be set before shells are added, because changing either
 * drops the shells, whose buffers were sized with the old stride. Copies go through copyLayout
 * first and then addShell, which allocates from the layout in force.
 */
#include "dsp/hrtf/hrtf.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "dsp/hrtf/hrtf_direction_tree.h"

namespace kyxa {

// Smallest power of two not below length: 300 gives 512, and 0 gives 1.
std::uint64_t fftSizeFor(std::uint64_t length) {
  std::uint64_t n = 1;
  while (n < length) n *= 2;
  return n;
}

std::uint64_t strideFor(std::uint32_t format, std::uint64_t length, std::uint64_t fftSize) {
  // Rounds up to a multiple of four floats: 129 magnitudes of a 256-point transform take a stride
  // of 132.
  auto up4 = [](std::uint64_t v) { return (v + 3) / 4 * 4; };
  switch (format) {
    case TimeDomain: return up4(length);
    case Spectrum:
    case MagnitudePhase: return fftSize;
    case Magnitude:
    case LogMagnitude: return up4(fftSize / 2 + 1);
    default: return 0;
  }
}

// Defined here, where HRTFDirectionTree is included, since the unique_ptr member needs the
// complete type to destroy it.
HRTFShell::HRTFShell() = default;
HRTFShell::~HRTFShell() = default;

namespace {

std::atomic<std::uint64_t> nextSerial{0};

}  // namespace

// fetch_add returns the old value, so the first object gets 1 and no object gets 0.
HRTF::HRTF() : serial(nextSerial.fetch_add(1) + 1) {}
HRTF::~HRTF() = default;

void HRTF::clearShells() { shells.clear(); }

void HRTF::setFormat(std::uint32_t value) {
  clearShells();
  format = value;
  if (value <= MagnitudePhase) stride = strideFor(format, length, fftSize);
}

void HRTF::setLength(std::uint64_t value) {
  clearShells();
  length = value;
  fftSize = fftSizeFor(value);
  // Needs the new fftSize, so that is updated first.
  std::uint64_t s = strideFor(format, length, fftSize);
  if (format <= MagnitudePhase) stride = s;
}

void HRTF::copyLayout(HRTF& target) const {
  // Empties the target, so a caller must not pass the object whose shells it still has to read.
  target.clearShells();
  target.domain = domain;
  target.format = format;
  target.channelCount = channelCount;
  target.length = length;
  target.fftSize = fftSize;
  target.stride = stride;
  target.sampleRate = sampleRate;
  target.interpolation = interpolation;
  target.orientation = orientation;
}

bool HRTF::assign(const HRTF& source) {
  if (&source == this) return true;
  copyLayout(*this);
  source.copyLayout(*this);
  for (const auto& shell : source.shells) {
    // Source shells are already in radius order and equal radii go behind earlier ones, so the
    // copies keep their positions. A failure leaves the shells copied so far.
    std::int64_t index = addShell(shell->radius, shell->count);
    if (index < 0) return false;
    HRTFShell& copy = *shells[std::size_t(index)];
    if (!copy.responses.assign(shell->responses) || !copy.delays.assign(shell->delays)) return false;
    copy.directions = shell->directions;
  }
  return true;
}

std::int64_t HRTF::addShell(float radius, std::uint64_t count) {
  try {
    auto shell = std::make_unique<HRTFShell>();
    shell->radius = radius;
    shell->count = count;
    // Keeps count * stride from wrapping to a small allocation; the stride test avoids dividing by
    // zero.
    if (stride && count > UINT64_MAX / stride) return -1;
    if (!shell->responses.resize(channelCount, count * stride)) return -1;
    if (hasDelays() && !shell->delays.resize(channelCount, count)) return -1;
    if (domain == HRTFDomain::Spatial) shell->directions.resize(count);
    auto at = std::find_if(shells.begin(), shells.end(), [&](const auto& s) { return s->radius > radius; });
    // Taken as an index because the reserve below invalidates the iterator.
    std::int64_t index = at - shells.begin();
    if (shells.capacity() == shells.size()) shells.reserve(shells.empty() ? 8 : 2 * shells.size());
    shells.insert(shells.begin() + index, std::move(shell));
    return index;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

std::uint64_t HRTF::storedLength(std::uint32_t f) const {
  switch (f) {
    case TimeDomain: return length;
    case Spectrum:
    case MagnitudePhase: return fftSize;
    case Magnitude:
    case LogMagnitude: return fftSize / 2 + 1;
    default: return 0;
  }
}

std::uint64_t HRTF::getLength(std::uint32_t f) const {
  switch (f) {
    // Depends on the object's own format, unlike storedLength: taps count length floats, while
    // other formats answer with the whole transform size.
    case TimeDomain: return format == TimeDomain ? length : fftSize;
    case Spectrum:
    case MagnitudePhase: return fftSize;
    case Magnitude:
    case LogMagnitude: return hasDelays() ? fftSize / 2 + 1 : fftSize;
    default: return 0;
  }
}

void HRTF::swap(HRTF& other) {
  // Only the shell pointers change hands. The serial and the workspace stay with their objects.
  std::swap(shells, other.shells);
  std::swap(channelCount, other.channelCount);
  std::swap(length, other.length);
  std::swap(stride, other.stride);
  std::swap(fftSize, other.fftSize);
  std::swap(sampleRate, other.sampleRate);
  std::swap(domain, other.domain);
  std::swap(format, other.format);
  std::swap(interpolation, other.interpolation);
  std::swap(orientation, other.orientation);
}

}  // namespace kyxa
