/*
 * Fits a Gaussian classifier with one covariance shared by the classes, in two passes over the
 * frames: the first sums up class means, the second the scatter around them. Frames with a
 * negative label are left out of both, and at least one frame must be labelled because total is a
 * divisor.
 */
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
  // Adds ridge times the average variance to the diagonal, which lifts zero eigenvalues before the
  // inverse square root below. With dim 2, trace 4 and ridge 0.01, each diagonal entry grows by
  // 0.02.
  covariance += Eigen::MatrixXd::Identity(dim, dim) * (ridge * covariance.trace() / static_cast<double>(dim));
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(covariance);
  c.whitening = solver.eigenvalues().cwiseSqrt().cwiseInverse().asDiagonal() * solver.eigenvectors().transpose();
  c.directions = Eigen::MatrixXd::Zero(classes, dim);
  // A class without frames keeps this offset and a zero direction, so its logit is -60 for any
  // input.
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

