#pragma once
// Triangular filter bank on a linear or mel frequency scale, stored as the
// non-zero run of each row.

#include <vector>

namespace lumora::parlon::frontend {

enum class FrequencyScale { Linear, Mel };

class FilterBank {
 public:
  // numBins is N/2 + 1 for a transform of size N. Mel banks are built with edges
  // on, linear ones with edges off.
  void build(int numBins, int numFilters, double lowHz, double highHz, double sampleRate, FrequencyScale scale,
             bool normalise);

  // numBins input energies -> numFilters outputs.
  void apply(const double* input, double* output) const;

  int numFilters() const { return numFilters_; }
  int numBins() const { return numBins_; }
  double weight(int filter, int bin) const { return weights_[static_cast<std::size_t>(filter) * numBins_ + bin]; }
  int first(int filter) const { return first_[filter]; }
  int end(int filter) const { return end_[filter]; }

 private:
  int numBins_ = 0;
  int numFilters_ = 0;
  std::vector<double> weights_;
  std::vector<double> packed_;
  std::vector<int> first_;
  std::vector<int> end_;
};

}  // namespace lumora::parlon::frontend
