/*
 * Runs the reverberators for one step of audio. prepareInputs() fixes the step's length and sizes
 * the inputs, feed() mixes a link's send into its clusters' inputs, and process() runs the
 * networks over them into the output rows. The inputWritten flag ties the last two together: while
 * it is unset a run overwrites old samples, once set a run adds, and process() clears it for the
 * next step.
 */
#include <algorithm>
#include <cstring>

#include "platform/sample_buffer.h"
#include "rendering/reverb_clusters.h"

namespace kyxa {
namespace {

// The value the line delays by its length, about to be replaced.
float* tap(ReverbDelay& delay) { return delay.samples.data() + 4 * std::uint64_t(delay.position); }

// The slot just written is read again after a full round of the line, so the order is tap, read,
// write, advance.
void advance(ReverbDelay& delay) {
  if (++delay.position == delay.length) delay.position = 0;
}

// A length of 0 marks a delay without storage, for which tap() has nothing to point at.
bool ready(const ReverbLine& line) {
  for (const FeedbackUnit& unit : line.units)
    if (!unit.main.length || !unit.allpass.length) return false;
  for (const AllpassDiffuser& diffuser : line.diffusers)
    if (!diffuser.line.length) return false;
  return true;
}

// One frame of a line: the three feedback units summed, then the diffusers.
void runFrame(ReverbLine& line, const float* x, float out[4]) {
  std::fill_n(out, 4, 0.0f);
  for (FeedbackUnit& unit : line.units) {
    float* m = tap(unit.main);
    float* s = tap(unit.allpass);
    for (int b = 0; b < 4; ++b) {
      const float a = unit.coefficient[b];
      const float v = unit.gain[b] * m[b] + x[b] - a * s[b];
      // This needs the old allpass value, so neither line is written until v and y are both known.
      const float y = a * v + s[b];
      s[b] = v;
      m[b] = y;
      out[b] += y;
    }
    advance(unit.main);
    advance(unit.allpass);
  }
  for (AllpassDiffuser& diffuser : line.diffusers) {
    float* s = tap(diffuser.line);
    for (int b = 0; b < 4; ++b) {
      const float c = diffuser.coefficient[b];
      const float v = c * s[b] + out[b];
      out[b] = s[b] - c * v;
      s[b] = v;
    }
    advance(diffuser.line);
  }
}

// Runs a cluster's lines over its input and adds them into the output rows, the
// output matrices fading towards their targets.
void runCluster(ReverbCluster& cluster, float* const rows[4], std::uint32_t rowCount, std::uint64_t frames) {
  const float rate = cluster.sampleRate > 0.0f ? cluster.sampleRate : 1.0f;
  const float fadeFrames = cluster.matrixFade * rate;
  const bool fading = cluster.matrixFade > 0.0f;
  const bool endsHere = fading && fadeFrames <= float(frames);
  // A fade of 0.02 s at 48 kHz lasts about 960 frames: with blocks of 256 it ramps through three
  // whole blocks and ends some 192 frames into the fourth. The minimum of 1 lets a remainder below
  // one frame still reach the copy of the target.
  const std::uint64_t rampFrames =
      !fading ? 0 : endsHere ? std::max<std::uint64_t>(1, std::uint64_t(fadeFrames)) : frames;
  for (std::uint32_t l = 0; l < cluster.lineCount; ++l) {
    ReverbLine& line = cluster.lines[l];
    if (!ready(line)) continue;
    float(*current)[4] = cluster.matrix.current[l];
    const float(*target)[4] = cluster.matrix.target[l];
    float step[4][4] = {};
    // The step is worked out anew from the distance and time left, so a target that changes in
    // mid-fade is approached from the current gains.
    if (fading)
      for (int r = 0; r < 4; ++r)
        for (int b = 0; b < 4; ++b) step[r][b] = (target[r][b] - current[r][b]) / std::max(fadeFrames, 1.0f);
    for (std::uint64_t f = 0; f < frames; ++f) {
      float out[4];
      runFrame(line, cluster.input.data() + 4 * f, out);
      if (f < rampFrames) {
        for (int r = 0; r < 4; ++r)
          for (int b = 0; b < 4; ++b) current[r][b] += step[r][b];
        if (endsHere && f + 1 == rampFrames) std::memcpy(current, target, sizeof(float[4][4]));
      }
      for (std::uint32_t r = 0; r < rowCount; ++r)
        rows[r][f] += current[r][0] * out[0] + current[r][1] * out[1] + current[r][2] * out[2] + current[r][3] * out[3];
    }
  }
  // Lowered only after the loop, since the lines share one fade.
  cluster.matrixFade = std::max(0.0f, cluster.matrixFade - float(frames) / rate);
}

// Moves a four-lane ramp (current, target, seconds left) over n frames: the gain of
// every frame into gains.
void rampGains(float current[4], const float target[4], float& remaining, float rate, std::uint64_t frames,
               float* gains) {
  const float rampFrames = remaining * rate;
  float increment[4];
  for (int b = 0; b < 4; ++b) increment[b] = rampFrames > 0.0f ? (target[b] - current[b]) / rampFrames : 0.0f;
  for (std::uint64_t f = 0; f < frames; ++f) {
    for (int b = 0; b < 4; ++b) {
      // The last frame of the ramp lands on the target itself: 0 to 1 over 4 frames gives 0.25,
      // 0.5, 0.75 and 1. With no time left, the first frame takes the target.
      if (float(f) < rampFrames - 1.0f)
        current[b] += increment[b];
      else
        current[b] = target[b];
      gains[4 * f + b] = current[b];
    }
  }
  remaining = std::max(0.0f, remaining - float(frames) / rate);
  if (remaining == 0.0f) std::copy_n(target, 4, current);
}

}  // namespace

bool ReverbDelay::resize(std::uint32_t count) {
  if (!samples.resize(4 * std::uint64_t(count))) {
    length = position = 0;
    return false;
  }
  length = count;
  clear();
  return true;
}

void ReverbDelay::clear() {
  // Four float lanes make 16 bytes per sample.
  if (length) std::memset(samples.data(), 0, 16 * std::uint64_t(length));
  position = 0;
}

void ReverbCluster::clearLines() {
  for (ReverbLine& line : lines) {
    for (FeedbackUnit& unit : line.units) {
      unit.main.clear();
      unit.allpass.clear();
    }
    for (AllpassDiffuser& diffuser : line.diffusers) diffuser.line.clear();
  }
}

void ReverbClusterSet::clearSoleCluster(std::uint32_t index) {
  if (!links.isLive(index)) return;
  const ReverbLink& link = *links.slot(index);
  if (link.cluster < 0 || link.previousCluster != link.cluster) return;
  ReverbCluster& cluster = *clusters.slot(std::uint32_t(link.cluster));
  // With another user, clearing would cut off that user's tail too.
  if (cluster.users < 2) cluster.clearLines();
}

void ReverbClusterSet::prepareInputs(std::uint64_t frames) {
  // feed() checks its runs against this length, so this call has to come first in a step.
  stepFrames = frames;
  for (std::uint32_t c = 0; c < clusters.slotCount(); ++c)
    if (clusters.isLive(c) && clusters.slot(c)->active) clusters.slot(c)->input.resize(4 * frames);
}

void ReverbClusterSet::feed(std::uint32_t index, const float* send, std::uint64_t frames, std::uint64_t offset) {
  if (!links.isLive(index)) return;
  ReverbLink& link = *links.slot(index);
  if (link.cluster < 0 || offset + frames > stepFrames) return;
  const float rate = sampleRate > 0.0f ? sampleRate : 1.0f;
  AlignedArray<float>& gains = sendScratch;
  // One buffer serves both ramps: the send gains in the first half, the fade gains in the second.
  if (!gains.resize(8 * frames)) return;
  float* sendGains = gains.data();
  float* fadeGains = gains.data() + 4 * frames;
  rampGains(link.sendGain, link.sendTarget, link.sendRemaining, rate, frames, sendGains);
  const bool changing = link.previousCluster >= 0 && link.previousCluster != link.cluster;
  if (changing) {
    // The cross-fade's progress in every lane: the new cluster takes progress, the
    // old one the frozen gain times what is left.
    float progress[4] = {link.progress, link.progress, link.progress, link.progress};
    const float goal[4] = {link.progressTarget, link.progressTarget, link.progressTarget, link.progressTarget};
    float remaining = link.remaining;
    rampGains(progress, goal, remaining, rate, frames, fadeGains);
    link.progress = progress[0];
    link.remaining = remaining;
  }
  const bool last = offset + frames == stepFrames;
  const auto into = [&](std::int64_t index, auto gainOf) {
    ReverbCluster& cluster = *clusters.slot(std::uint32_t(index));
    if (cluster.input.size() < 4 * stepFrames) return;
    float* in = cluster.input.data() + 4 * offset;
    // The flag is raised only by a run that ends the step, so one link's runs must cover the step
    // before the next link's begin: the first link overwrites, later ones add.
    const bool add = cluster.inputWritten != 0;
    for (std::uint64_t i = 0; i < 4 * frames; ++i) in[i] = (add ? in[i] : 0.0f) + send[i] * gainOf(i);
    if (last) cluster.inputWritten = 1;
  };
  if (!changing) {
    into(link.cluster, [&](std::uint64_t i) { return sendGains[i]; });
    return;
  }
  into(link.cluster, [&](std::uint64_t i) { return sendGains[i] * fadeGains[i]; });
  // At progress 0.25 the new cluster gets a quarter of the ramping send gain and the old one three
  // quarters of the frozen gain.
  into(link.previousCluster, [&](std::uint64_t i) { return link.frozenGain[i % 4] * (1.0f - fadeGains[i]); });
  // Giving up the old cluster here lets process() retire it once no link uses it.
  if (link.remaining == 0.0f) {
    ReverbCluster& previous = *clusters.slot(std::uint32_t(link.previousCluster));
    if (previous.users) --previous.users;
    link.previousCluster = link.cluster;
  }
}

void ReverbClusterSet::process(SampleBuffer& output, std::uint64_t frames) {
  float* rows[4] = {};
  const auto rowCount = std::uint32_t(std::min<std::uint64_t>(4, output.channels()));
  const bool fits = output.frames() >= frames;
  for (std::uint32_t r = 0; r < rowCount; ++r) rows[r] = output.channel(r);
  for (std::uint32_t c = 0; c < clusters.slotCount(); ++c) {
    if (!clusters.isLive(c)) continue;
    ReverbCluster& cluster = *clusters.slot(c);
    if (!cluster.active) continue;
    // A cluster that got no send runs over zeros, so its tail rings on.
    if (!cluster.inputWritten || cluster.input.size() < 4 * frames) {
      if (cluster.input.size() < 4 * frames) cluster.input.resize(4 * frames);
      if (cluster.input.size() >= 4 * frames) std::memset(cluster.input.data(), 0, 16 * frames);
    }
    if (fits && cluster.input.size() >= 4 * frames) runCluster(cluster, rows, rowCount, frames);
    cluster.inputWritten = 0;
    // When the index cannot be stored the cluster stays active, and the next step tries again.
    if (cluster.users == 0 && idleClusters.push(c)) cluster.active = 0;
  }
  // update() turns this count into seconds to age the links' weights.
  framesSinceRefresh += frames;
}

}  // namespace kyxa
