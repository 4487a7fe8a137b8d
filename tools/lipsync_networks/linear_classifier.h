#pragma once
// A closed-form linear classifier: class means and one shared covariance.

#include <Eigen/Dense>
#include <vector>

namespace lipsync_networks {

struct LinearClassifier {
  Eigen::VectorXd mean;        // of all frames
  Eigen::MatrixXd whitening;   // W with W Sigma W^T = I
  Eigen::MatrixXd directions;  // classes x features: the whitened class means
  Eigen::VectorXd offsets;     // -|nu|^2 / 2 + ln prior; very low for absent classes
  // Logits of x: directions * whitening * (x - mean) + offsets.
};

// frames: features x count; labels: class per frame (-1 skips the frame). The
// log priors enter scaled by priorWeight (1 for the plain rule, less to favour
// rare classes).
LinearClassifier fitLinearClassifier(const Eigen::MatrixXd& frames, const std::vector<int>& labels, int classes,
                                     double ridge, double priorWeight = 1.0);

}  // namespace lipsync_networks

