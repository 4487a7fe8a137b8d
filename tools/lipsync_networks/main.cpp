// Generates the lip-sync networks and tables from espeak-ng speech run through the
// library's own front end. Usage: lipsync_networks <output directory>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "classic_network.h"
#include "speech_corpus.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: lipsync_networks <output directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::vector<lipsync_speech::LabelledAudio> corpora = {lipsync_speech::trainingCorpus(16000),
                                                                lipsync_speech::trainingCorpus(48000)};
    std::ofstream classic(dir / "classic_dnn.mat", std::ios::binary);
    lipsync_networks::writeClassicNetwork(corpora, classic);
    if (!classic) throw std::runtime_error("cannot write the classic network");
  } catch (const std::exception& e) {
    std::cerr << "lipsync_networks: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
