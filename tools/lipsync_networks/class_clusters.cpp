/*
 * Runs k-means separately inside each group of classes, rewriting the labels in place. The
 * features are scaled once over all frames; then each pass computes the class means from the
 * current labels and moves each member to its nearest mean.
 */
#include "class_clusters.h"

#include <algorithm>
#include <limits>

namespace lipsync_networks {

void clusterWithinGroups(const Eigen::MatrixXd& frames, std::vector<int>& labels,
                         const std::vector<std::vector<int>>& groups, int passes) {
  const Eigen::VectorXd mean = frames.rowwise().mean();
  // The floor keeps a constant feature from dividing by zero.
  const Eigen::VectorXd deviation =
      (frames.colwise() - mean).array().square().rowwise().mean().sqrt().max(1e-12).matrix();
  const Eigen::MatrixXd scaled = (frames.colwise() - mean).array().colwise() / deviation.array();
  for (const std::vector<int>& group : groups) {
    // Answers the group's size for a label outside the group, which the member test relies on.
    const auto slot = [&group](int label) {
      return static_cast<Eigen::Index>(std::find(group.begin(), group.end(), label) - group.begin());
    };
    const auto k = static_cast<Eigen::Index>(group.size());
    // Gathered once, since frames only move between classes of the same group.
    std::vector<Eigen::Index> members;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (labels[i] >= 0 && slot(labels[i]) < k) members.push_back(static_cast<Eigen::Index>(i));
    }
    Eigen::MatrixXd centres(scaled.rows(), k);
    Eigen::VectorXd counts(k);
    for (int pass = 0; pass < passes; ++pass) {
      centres.setZero();
      counts.setZero();
      for (Eigen::Index i : members) {
        centres.col(slot(labels[i])) += scaled.col(i);
        counts[slot(labels[i])] += 1.0;
      }
      for (Eigen::Index j = 0; j < k; ++j) {
        // An infinite centre is never nearer than a finite one, so an empty class attracts no
        // frames.
        if (counts[j] > 0) centres.col(j) /= counts[j];
        else centres.col(j).setConstant(std::numeric_limits<double>::infinity());
      }
      for (Eigen::Index i : members) {
        Eigen::Index nearest = 0;
        (centres.colwise() - scaled.col(i)).colwise().squaredNorm().minCoeff(&nearest);
        labels[i] = group[static_cast<std::size_t>(nearest)];
      }
    }
  }
}

}  // namespace lipsync_networks
