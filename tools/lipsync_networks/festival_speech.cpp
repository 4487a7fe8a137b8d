/*
 * Speaks a list of texts by running festival once on a generated Scheme script, and returns the
 * samples with phone marks. The script saves one numbered wave file per text and prints that
 * utterance's phones with their end times, which are read through a pipe. The process is closed
 * and its status checked before the wave files are opened. Text i, its segment list and its wave
 * file are matched by position alone. Script and waves live in a temporary folder that is removed
 * on return or on an exception.
 */
#include "festival_speech.h"

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace lipsync_speech {

namespace {

namespace fs = std::filesystem;

// Festival's English phones as the espeak-ng mnemonics of the same sounds.
const std::string& mnemonicOf(const std::string& phone) {
  static const std::unordered_map<std::string, std::string> table = {
      {"pau", "_"},  {"h#", "_"},   {"brth", "_"}, {"aa", "A:"}, {"ae", "a"},   {"ah", "V"},   {"ao", "O:"},
      {"aw", "aU"},  {"ax", "@"},   {"axr", "3"},  {"ay", "aI"}, {"b", "b"},    {"ch", "tS"},  {"d", "d"},
      {"dh", "D"},   {"dx", "t#"},  {"eh", "E"},   {"el", "@L"}, {"em", "m-"},  {"en", "n-"},  {"er", "3:"},
      {"ey", "eI"},  {"f", "f"},    {"g", "g"},    {"hh", "h"},  {"hv", "h"},   {"ih", "I"},   {"ix", "I2"},
      {"iy", "i:"},  {"jh", "dZ"},  {"k", "k"},    {"l", "l"},   {"m", "m"},    {"n", "n"},    {"ng", "N"},
      {"nx", "n"},   {"ow", "oU"},  {"oy", "OI"},  {"p", "p"},   {"r", "r"},    {"s", "s"},    {"sh", "S"},
      {"t", "t"},    {"th", "T"},   {"uh", "U"},   {"uw", "u:"}, {"v", "v"},    {"w", "w"},    {"y", "j"},
      {"z", "z"},    {"zh", "Z"},
  };
  // Static like the table, so the returned reference stays valid after the call.
  static const std::string unknown = "?unknown";
  const auto it = table.find(phone);
  return it == table.end() ? unknown : it->second;
}

// Quotes text as a Scheme string literal; without the backslashes a quote inside a text would end
// the literal early and break the script.
std::string schemeString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Reads from the highest byte down, so the bytes 80 3E (hex) give 0x3E80, which is 16000.
std::uint32_t little(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// A 16-bit mono RIFF file as samples in [-1, 1).
LabelledAudio readWave(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    throw std::runtime_error("festival wrote no RIFF file: " + path.string());
  }
  LabelledAudio audio;
  int channels = 0, bits = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = little(b + at + 4, 4);
    const std::size_t body = at + 8;
    // A chunk that claims more bytes than the file holds ends the walk; samples read before it are
    // kept.
    if (body + size > bytes.size()) break;
    if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
      channels = static_cast<int>(little(b + body + 2, 2));
      audio.sampleRate = static_cast<int>(little(b + body + 4, 4));
      bits = static_cast<int>(little(b + body + 14, 2));
    } else if (bytes.compare(at, 4, "data") == 0) {
      // Also rejects a data chunk that comes before the format chunk, because channels and bits
      // are still 0 then.
      if (channels != 1 || bits != 16) throw std::runtime_error("festival wrote other than 16-bit mono");
      for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto v = static_cast<std::int16_t>(little(b + body + i, 2));
        audio.samples.push_back(static_cast<float>(v) / 32768.0f);
      }
    }
    // RIFF chunks are padded to an even length: a body of 5 bytes is followed by one pad byte,
    // which its size does not count.
    at = body + size + (size & 1u);
  }
  if (audio.samples.empty()) throw std::runtime_error("festival wrote no samples: " + path.string());
  return audio;
}

// Owns a uniquely named folder for the lifetime of the object. mkdtemp replaces the X characters
// in name itself, so the path is taken from name afterwards.
struct TemporaryDirectory {
  fs::path path;
  TemporaryDirectory() {
    std::string name = (fs::temp_directory_path() / "lipsync_festival_XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a folder for festival");
    path = name;
  }
  ~TemporaryDirectory() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

}  // namespace

std::vector<LabelledAudio> festivalSpeech(const std::string& voice, const std::vector<std::string>& texts,
                                          int stretchPercent) {
  const TemporaryDirectory dir;
  std::ostringstream script;
  // The percentage is written digit by digit as a decimal: 105 becomes 1.05 and 90 becomes 0.90.
  script << "(voice_" << voice << ")\n"
         << "(Parameter.set 'Duration_Stretch " << stretchPercent / 100 << '.' << (stretchPercent % 100) / 10
         << stretchPercent % 10 << ")\n"
         << "(define (lipsync_say name utterance)\n"
            "  (let ((utt (utt.synth utterance)))\n"
            "    (utt.save.wave utt name 'riff)\n"
            "    (format t \"utterance\\n\")\n"
            "    (mapcar (lambda (s) (format t \"%s %f\\n\" (item.name s) (item.feat s \"end\")))\n"
            "            (utt.relation.items utt 'Segment))\n"
            "    t))\n";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    script << "(lipsync_say " << schemeString((dir.path / (std::to_string(i) + ".wav")).string())
           << " (Utterance Text " << schemeString(texts[i]) << "))\n";
  }
  const fs::path scriptPath = dir.path / "speak.scm";
  // The unnamed stream is closed at the end of this statement, so the script is completely written
  // before festival starts.
  std::ofstream(scriptPath) << script.str();
  const std::string command = "festival --batch " + scriptPath.string() + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run festival");
  std::vector<std::vector<std::pair<std::string, double>>> segments;
  char line[256];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    char name[64];
    double end = 0.0;
    // Each utterance line opens a new segment list, and the phone lines after it go into that
    // list. Anything printed before the first one is ignored.
    if (std::strcmp(line, "utterance\n") == 0) {
      segments.emplace_back();
    } else if (!segments.empty() && std::sscanf(line, "%63s %lf", name, &end) == 2) {
      segments.back().emplace_back(name, end);
    }
  }
  // Releasing the pointer hands the pipe to this one pclose, whose exit status is needed here;
  // otherwise the deleter would close it a second time. The count check ensures that segments[i]
  // exists for every text below.
  if (pclose(pipe.release()) != 0 || segments.size() != texts.size()) {
    throw std::runtime_error("festival could not speak with voice " + voice);
  }
  std::vector<LabelledAudio> spoken;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    LabelledAudio audio = readWave(dir.path / (std::to_string(i) + ".wav"));
    double start = 0.0;
    // Segments carry only their ends, so each phone starts where the previous one ended. At 16000
    // Hz, ends of 0.10 and 0.25 seconds put marks at samples 0 and 1600; the last end makes no
    // mark.
    for (const auto& [phone, end] : segments[i]) {
      const auto at = static_cast<std::uint64_t>(std::llround(start * audio.sampleRate));
      // When a segment rounds to zero samples, the next phone starts at the same position and
      // replaces its mark, so no two neighbouring marks share a sample.
      if (!audio.marks.empty() && audio.marks.back().sample == at) audio.marks.pop_back();
      audio.marks.push_back({at, mnemonicOf(phone)});
      start = end;
    }
    spoken.push_back(std::move(audio));
  }
  return spoken;
}

}  // namespace lipsync_speech
