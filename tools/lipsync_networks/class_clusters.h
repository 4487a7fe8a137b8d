#pragma once
// Splits coarse classes into the finer classes that stand for them, by k-means:
// a class whose frames fall into separate clumps (a sound spoken alone and inside
// words, voiced and voiceless) gets one linear class per clump.

#include <Eigen/Core>
#include <vector>

namespace lipsync_networks {

// frames: features x count; labels: class per frame (-1 skips the frame), each the
// starting assignment. Every group lists classes that trade frames among
// themselves: each pass moves a group's frames to the class with the nearest mean,
// distances taken over features scaled to unit deviation. A class left without
// frames stays empty.
void clusterWithinGroups(const Eigen::MatrixXd& frames, std::vector<int>& labels,
                         const std::vector<std::vector<int>>& groups, int passes);

}  // namespace lipsync_networks
