#include "linear_classifier.h"

#include <cmath>

namespace lipsync_networks {

LinearClassifier fitLinearClassifier(const Eigen::MatrixXd& frames, const std::vector<int>& labels, int classes,
                                     double ridge, double priorWeight) {
  const Eigen::Index dim = frames.rows();
  Eigen::MatrixXd sums = Eigen::MatrixXd::Zero(dim, classes);
  Eigen::VectorXd counts = Eigen::VectorXd::Zero(classes);
  for (Eigen::Index i = 0; i < frames.cols(); ++i) {
    if (labels[i] < 0) continue;
    sums.col(labels[i]) += frames.col(i);
    counts[labels[i]] += 1.0;
  }
  const double total = counts.sum();
  LinearClassifier c;
  c.mean = sums.rowwise().sum() / total;
  Eigen::MatrixXd means = sums;
  for (int k = 0; k < classes; ++k) {
    if (counts[k] > 0) means.col(k) /= counts[k];
  }
  Eigen::MatrixXd covariance = Eigen::MatrixXd::Zero(dim, dim);
  for (Eigen::Index i = 0; i < frames.cols(); ++i) {
    if (labels[i] < 0) continue;
    const Eigen::VectorXd d = frames.col(i) - means.col(labels[i]);
    covariance.noalias() += d * d.transpose();
  }
  covariance /= total;
  covariance += Eigen::MatrixXd::Identity(dim, dim) * (ridge * covariance.trace() / static_cast<double>(dim));
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(covariance);
  c.whitening = solver.eigenvalues().cwiseSqrt().cwiseInverse().asDiagonal() * solver.eigenvectors().transpose();
  c.directions = Eigen::MatrixXd::Zero(classes, dim);
  c.offsets = Eigen::VectorXd::Constant(classes, -60.0);
  for (int k = 0; k < classes; ++k) {
    if (counts[k] <= 0) continue;
    const Eigen::VectorXd nu = c.whitening * (means.col(k) - c.mean);
    c.directions.row(k) = nu.transpose();
    c.offsets[k] = -0.5 * nu.squaredNorm() + priorWeight * std::log(counts[k] / total);
  }
  return c;
}

}  // namespace lipsync_networks

namespace lipsync_networks {

void refineLinearClassifier(LinearClassifier& c, const Eigen::MatrixXd& frames, const std::vector<int>& labels,
                            int iterations, double step) {
  std::vector<Eigen::Index> used;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i] >= 0) used.push_back(static_cast<Eigen::Index>(i));
  }
  const auto n = static_cast<Eigen::Index>(used.size());
  const Eigen::Index classes = c.directions.rows();
  Eigen::MatrixXf z(frames.rows(), n);
  Eigen::VectorXd counts = Eigen::VectorXd::Zero(classes);
  for (Eigen::Index k = 0; k < n; ++k) {
    z.col(k) = (c.whitening * (frames.col(used[k]) - c.mean)).cast<float>();
    counts[labels[used[k]]] += 1.0;
  }
  std::vector<bool> present(static_cast<std::size_t>(classes));
  for (Eigen::Index k = 0; k < classes; ++k) present[k] = counts[k] > 0;
  Eigen::VectorXf weight(n);
  double total = 0.0;
  for (Eigen::Index k = 0; k < n; ++k) {
    const double cls = counts[labels[used[k]]];
    weight[k] = static_cast<float>(1.0 / std::sqrt(cls));
    total += weight[k];
  }
  weight /= static_cast<float>(total);

  Eigen::MatrixXf d = c.directions.cast<float>();
  Eigen::VectorXf b = c.offsets.cast<float>();
  Eigen::MatrixXf logits(classes, n);
  for (int iteration = 0; iteration < iterations; ++iteration) {
    logits.noalias() = d * z;
    logits.colwise() += b;
    for (Eigen::Index k = 0; k < n; ++k) {
      auto col = logits.col(k);
      col.array() = (col.array() - col.maxCoeff()).exp();
      col /= col.sum();
      col[labels[used[k]]] -= 1.0f;
      col *= weight[k];
    }
    const Eigen::MatrixXf gradient = logits * z.transpose();
    const Eigen::VectorXf biasGradient = logits.rowwise().sum();
    for (Eigen::Index k = 0; k < classes; ++k) {
      if (!present[k]) continue;
      d.row(k) -= static_cast<float>(step) * gradient.row(k);
      b[k] -= static_cast<float>(step) * biasGradient[k];
    }
  }
  c.directions = d.cast<double>();
  c.offsets = b.cast<double>();
}

}  // namespace lipsync_networks
