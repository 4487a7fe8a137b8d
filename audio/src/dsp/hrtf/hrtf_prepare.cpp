/*
 * Brings an HRTF to a wanted length, rate, domain and format in one call. prepare compares the
 * current state with the wanted one, composes a chain of elementary conversions, and then runs it,
 * each step reading what the previous one wrote. The order inside a chain matters, because a step
 * works in the domain and format its predecessor left behind.
 */
#include <functional>
#include <vector>

#include "dsp/hrtf/hrtf.h"

namespace kyxa {
namespace {

bool inSet(std::uint32_t format, std::initializer_list<std::uint32_t> set) {
  for (auto f : set) {
    if (f == format) return true;
  }
  return false;
}

}  // namespace

bool HRTF::prepare(HRTF& target, std::uint64_t newLength, float newRate, HRTFDomain wanted, std::uint32_t wantedFormat,
                   std::uint32_t phase, const HRTFSHParameters& parameters, HRTFData* scratchRecord) const {
  if (newLength == 0 || newRate == 0.0f) return false;
  // Must be computed before the lambdas below, one of which is named length and hides the member
  // from there on.
  const bool same = newLength == length && newRate == sampleRate;
  if (same && wanted == domain && wantedFormat == format) return target.assign(*this);
  if (domain != HRTFDomain::Spatial && domain != HRTFDomain::SphericalHarmonic) return false;
  if (wanted != HRTFDomain::Spatial && wanted != HRTFDomain::SphericalHarmonic) return false;
  HRTFData& scratch = scratchOf(scratchRecord);

  // Each step reads the previous result and writes the next; the last goes to the target.
  using Step = std::function<bool(const HRTF&, HRTF&)>;
  const Step convert = [&](const HRTF& in, HRTF& out) { return in.convertFormat(out, wantedFormat, phase, &scratch); };
  // Used after the detour through the time domain, with phase 0 in place of the caller's phase.
  const Step convertFlat = [&](const HRTF& in, HRTF& out) { return in.convertFormat(out, wantedFormat, 0, &scratch); };
  const Step toTime = [&](const HRTF& in, HRTF& out) { return in.convertFormat(out, TimeDomain, 0, &scratch); };
  const Step length = [&](const HRTF& in, HRTF& out) { return in.changeLength(out, newLength, newRate, &scratch); };
  const Step resample = [&](const HRTF& in, HRTF& out) { return in.resample(out, newLength, newRate); };
  const Step encode = [&](const HRTF& in, HRTF& out) { return in.toSphericalHarmonics(out, parameters, &scratch); };
  const Step decode = [&](const HRTF& in, HRTF& out) { return in.fromSphericalHarmonics(out, &scratch); };

  std::vector<Step> chain;
  const bool formatDiffers = wantedFormat != format;
  if (domain == HRTFDomain::Spatial && wanted == HRTFDomain::Spatial) {
    // With equal length and rate the format must differ here, as an identical request was already
    // answered by a copy.
    if (same) chain = {convert};
    else if (format == TimeDomain) chain = wantedFormat == TimeDomain ? std::vector<Step>{length} : std::vector<Step>{length, convert};
    else if (!formatDiffers) chain = {length};
    else chain = {toTime, resample, convertFlat};
  } else if (domain == HRTFDomain::Spatial) {
    if (same) chain = formatDiffers ? std::vector<Step>{convert, encode} : std::vector<Step>{encode};
    else if (format != TimeDomain && formatDiffers) chain = {toTime, resample, convertFlat, encode};
    else {
      chain = {length};
      if (formatDiffers) chain.push_back(convert);
      chain.push_back(encode);
    }
  } else if (wanted == HRTFDomain::SphericalHarmonic) {
    // At unchanged length and rate, a conversion that involves formats 2, 3 or 4 is done on
    // decoded directions and encoded again, while others act on the coefficients directly.
    const bool magnitudes = inSet(format, {2, 3, 4}) || inSet(wantedFormat, {2, 3, 4});
    if (same) chain = magnitudes ? std::vector<Step>{decode, convert, encode} : std::vector<Step>{convert};
    else if (format == TimeDomain && wantedFormat == TimeDomain) chain = {length};
    else if (format == TimeDomain && inSet(wantedFormat, {1, 4})) chain = {length, convert};
    else if (!formatDiffers) chain = {length};
    else if (magnitudes) chain = {decode, toTime, resample, convertFlat, encode};
    else chain = {toTime, resample, convertFlat};
  } else {
    if (same) chain = formatDiffers ? std::vector<Step>{decode, convert} : std::vector<Step>{decode};
    else if (format != TimeDomain) chain = formatDiffers ? std::vector<Step>{decode, toTime, resample, convertFlat}
                                                         : std::vector<Step>{decode, length};
    else {
      // Decoding comes first, so the change of length works on responses per direction; a format
      // change follows last.
      chain = {decode, length};
      if (wantedFormat != TimeDomain) chain.push_back(convert);
    }
  }

  HRTF buffers[2];
  const HRTF* input = this;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // Two buffers are enough because they alternate: a chain of five writes 0, 1, 0, 1 and then
    // the target, so no step reads the buffer it is writing.
    HRTF& output = i + 1 == chain.size() ? target : buffers[i % 2];
    // A failure before the last step leaves the target untouched.
    if (!chain[i](*input, output)) return false;
    input = &output;
  }
  return true;
}

}  // namespace kyxa
