/*
 * Builds and runs the impulse-response jobs of a render snapshot. Dispatch first readies the noise
 * and the per-worker scratch, then fills the job list under the registry lock, and runs the jobs
 * after releasing it. They go to the worker pool when that is started with two or more workers,
 * otherwise to the calling thread. Either way the call returns after the jobs are done, which
 * matters because they point into the snapshot and the listeners' render states.
 */
#include <algorithm>
#include <cmath>

#include "geometric/geometric_audio_context.h"
#include "rendering/jobs/render_snapshot.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kMotionPrediction = 1u << 21;
constexpr std::uint32_t kFixedSeeds = 1u << 9;

void normalise(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0.0f)
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

// Turns v by the angle |w| t about w.
void turn(float v[3], const float w[4], float t) {
  const float speed = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  const float angle = speed * t;
  // Also returns for a zero or NaN rate, before the division by speed below.
  if (!(angle > 0.0f)) return;
  const float k[3] = {w[0] / speed, w[1] / speed, w[2] / speed};
  const float c = std::cos(angle), s = std::sin(angle);
  const float dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
  const float cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
  // Rodrigues' formula: w = (0, 0, 2) and t = 0.25 turn (1, 0, 0) by 0.5 rad to about (0.878,
  // 0.479, 0).
  for (int i = 0; i < 3; ++i) v[i] = v[i] * c + cross[i] * s + k[i] * dot * (1.0f - c);
}

}  // namespace

void IRJob::run() {
  if (context) context->runIRJob(parameters);
}

void GeometricAudioContext::runIRJob(const IRJobParameters& job) {
  const std::uint64_t worker = workerPool_.getCurrentThreadIndex();
  // The index selects the scratch, so a thread without an index, or beyond the prepared scratches,
  // computes nothing rather than sharing another's buffers.
  if (worker == ~std::uint64_t(0) || worker >= pairSynthesis_.scratchCount()) return;
  computePairIR(job, pairSynthesis_.scratch(worker));
}

bool GeometricAudioContext::prepareSynthesis(std::uint64_t longest) {
  // Rebuilt here only after a rebuild that failed: the noise source's record of the
  // data then holds no elements.
  if (noise_.elementCount == 0 && !rebuildRateDependentData()) return false;
  // A segment's vector noise reads four floats a sample from the segment's start: up
  // to three segments past the longest response.
  constexpr std::uint64_t kSegmentsPastTheResponse = 3;
  return extendNoise(noise_, longest, kSegmentsPastTheResponse);
}

bool GeometricAudioContext::extendNoise(NoiseSource& source, std::uint64_t baseLength, std::uint64_t blockLength) {
  return source.extend(baseLength, blockLength, (applied_.flags & kFixedSeeds) == 0);
}

bool GeometricAudioContext::prepareWorkerScratch() {
  const std::uint64_t workers = std::max<std::uint64_t>(applied_.tracingThreadCount, 1);
  const bool prepared = pairSynthesis_.prepareScratch(workers, (applied_.flags & kFixedSeeds) != 0);
  // With one worker the pool is left alone, since dispatch then computes on the calling thread.
  // The result reports the scratch, not the pool.
  if (workers >= 2 && workerPool_.getThreadCount() != workers) {
    workerPool_.setPriority(1);
    workerPool_.setThreadCount(workers, true);
  }
  return prepared;
}

void GeometricAudioContext::listenerRotation(const RenderListenerRecord& listener, float predictionTime,
                                             float rotation[3][4]) const {
  const bool predicting = (applied_.flags & kMotionPrediction) != 0;
  // Prediction never turns backwards, nor further ahead than the limit: with a limit of 0.1, a
  // latency of 0.25 s predicts 0.1 s.
  const float t = std::max(0.0f, std::min(pairSynthesis_.predictionLimit, predictionTime));
  for (int axis = 0; axis < 3; ++axis) {
    float v[3] = {listener.axes[axis][0], listener.axes[axis][1], listener.axes[axis][2]};
    if (predicting) turn(v, listener.angularVelocity, t);
    // Applied with or without prediction, so the columns have unit length unless a recorded axis
    // is zero.
    normalise(v);
    for (int row = 0; row < 3; ++row) rotation[row][axis] = v[row];
  }
  for (int row = 0; row < 3; ++row) rotation[row][3] = 0.0f;
}

// The output must be a different array from the input: in place, elements would be overwritten
// before they are read.
void transposeRotation(const float rotation[3][4], float out[3][4]) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[i][j] = rotation[j][i];
    out[i][3] = 0.0f;
  }
}

void GeometricAudioContext::dispatchIRJobs(RenderSnapshot& snapshot, std::uint64_t longest, float extraLatency) {
  // Cleared before anything can fail, so an early return leaves no jobs of a previous update
  // behind.
  snapshot.clearJobs();
  const std::uint64_t workers = std::max<std::uint64_t>(applied_.tracingThreadCount, 1);
  const bool queued = workers >= 2 && poolsStarted_;
  if (!prepareSynthesis(longest) || !prepareWorkerScratch()) return;

  registryLock_.lock();
  std::uint32_t first = 0;
  for (const RenderListenerRecord& listener : snapshot.listeners) {
    // The listeners' pairs lie one after another in the snapshot; the clamp keeps a count from
    // running past the end.
    const std::uint32_t pairs = std::min(listener.pairCount, snapshot.pairs.size() - first);
    ListenerRenderState* state = listenerRenderState(listener.renderStateIndex);
    if (state) {
      IRJobParameters parameters;
      listenerRotation(listener, extraLatency + state->latencyA + state->latencyB, parameters.rotation);
      // Reflections arrive from world directions: the head's spectra turn with it.
      if (listener.reflectionHRTF) {
        float turn[3][4];
        transposeRotation(parameters.rotation, turn);
        // The turned spectra are stored in the listener's state and shared by its jobs. If the
        // turn fails, the pointer stays null and synthesis falls back to the spectra in the
        // listener's record.
        if (listener.reflectionHRTF->rotate(&turn[0][0], state->turnedHarmonicHRTF))
          parameters.reflectionHRTF = &state->turnedHarmonicHRTF;
      }
      parameters.listener = &listener;
      parameters.listenerState = state;
      parameters.context = this;
      for (std::uint32_t p = first; p < first + pairs; ++p) {
        RenderPairDescription& pair = snapshot.pairs[p];
        // Pairs that do not convolve, have no group, or whose render slot is no longer live get no
        // job; the liveness test must precede taking the slot's pointer.
        if (!(pair.mode & kModeConvolution) || !pair.group || !state->pairs.isLive(pair.renderPair)) continue;
        IRJob* job = snapshot.jobs.append();
        if (!job) break;
        job->parameters = parameters;
        job->parameters.pair = &pair;
        job->parameters.renderPair = state->pairs.slot(pair.renderPair);
        job->parameters.direct = pair.direct;
        job->context = this;
        job->group = &snapshot.pendingJobs;
      }
    }
    // Advances even when the listener has no render state, or the next listener would read this
    // one's pairs.
    first += pairs;
  }
  registryLock_.unlock();

  if (!queued) {
    // Jobs run one at a time here, so they can all reuse the first scratch.
    for (IRJob& job : snapshot.jobs) computePairIR(job.parameters, pairSynthesis_.scratch(0));
    return;
  }
  for (IRJob& job : snapshot.jobs) workerPool_.addJob(&job);
  // Workers read the snapshot's listeners and pairs through the job parameters, so the snapshot
  // must stay unchanged until this returns.
  snapshot.pendingJobs.wait();
}

}  // namespace kyxa
