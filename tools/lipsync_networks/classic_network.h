#pragma once
// Fits the classic chain's dense network (117 -> 256 -> 256 -> 256 -> 47) on the
// corpus's stacked MFCC frames and writes it as MAT version 4 records.

#include <ostream>
#include <vector>

#include "speech_corpus.h"

namespace lipsync_networks {

void writeClassicNetwork(const std::vector<lipsync_speech::LabelledAudio>& corpora, std::ostream& out);

}  // namespace lipsync_networks
