#pragma once
// Fits the classic chain's dense network (117 -> 256 -> 256 -> 256 -> 47) on the
// voice corpus's stacked MFCC frames and writes it as MAT version 4 records.

#include <ostream>

#include "dense_fit.h"
#include "voice_corpus.h"

namespace lipsync_networks {

// Answers how the second, final fit went.
FitReport writeClassicNetwork(const VoiceCorpus& corpus, std::ostream& out);

}  // namespace lipsync_networks
