/*
 * Translates between phoneme marks, viseme numbers and positions in the 47-entry phoneme table.
 */
#include "viseme_labels.h"

#include "lipsync/phoneme_tables.h"
#include "phoneme_map.h"

namespace lipsync_networks {

int visemeLabel(const lipsync_speech::LabelledAudio& audio, std::uint64_t sample) {
  const std::string cls = lipsync_speech::phonemeClass(audio.phonemeAt(sample));
  return cls.empty() ? -1 : LipSync::visemeOfPhoneme(cls);
}

int phonemeOfViseme(int viseme) {
  const auto& table = LipSync::phonemes47();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Several phonemes may share a viseme; the lowest index wins, and -1 means none matched.
    if (LipSync::visemeOfPhoneme(table[i]) == viseme) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace lipsync_networks
