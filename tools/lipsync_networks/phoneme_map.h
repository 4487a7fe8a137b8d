#pragma once
// espeak-ng's English phoneme mnemonics as the networks' phoneme classes.

#include <string>

namespace lipsync_speech {

// The class name (of the 47-class table) of an espeak-ng mnemonic: "SIL" for
// pauses, "+BREATH+" for laughter, "" for a mnemonic with no class.
std::string phonemeClass(const std::string& mnemonic);

}  // namespace lipsync_speech
