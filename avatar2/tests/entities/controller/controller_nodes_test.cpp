/*
 * Checks the two helpers that split a comma-separated list of node names and collect a node with
 * its descendants from a table of parent indices.
 */
#include <gtest/gtest.h>

#include <vector>

#include "entities/controller/controller_nodes.h"

namespace {

using avatar::controller::collectSubtree;
using avatar::controller::splitNodeNames;
using Names = std::set<std::string, std::less<>>;

TEST(ControllerNodeNames, EveryNonEmptyFieldIsOneName) {
  EXPECT_EQ(splitNodeNames("grip,,trigger"), (Names{"grip", "trigger"}));
  EXPECT_EQ(splitNodeNames(""), Names{});
  EXPECT_EQ(splitNodeNames(",a,"), Names{"a"});
  // Spaces are not trimmed, so a name with blanks around it stays a different name.
  EXPECT_EQ(splitNodeNames(" a ,b"), (Names{" a ", "b"}));
}

// 0 ─ 1 ─ 3
//   └ 2     4 (top level)   5 under 1
TEST(ControllerSubtree, ListsTheRootThenItsNodesDepthFirst) {
  const std::vector<std::int32_t> parents{-1, 0, 0, 1, -1, 1};
  // The 9 is there beforehand to show that the walk appends to out.
  std::vector<std::int32_t> out{9};
  collectSubtree(parents, 0, out);
  EXPECT_EQ(out, (std::vector<std::int32_t>{9, 0, 1, 3, 5, 2}));
  out.clear();
  collectSubtree(parents, 4, out);
  EXPECT_EQ(out, (std::vector<std::int32_t>{4}));
}

TEST(ControllerSubtree, LoopsAndBadRootsEndTheWalk) {
  // Nodes 0 and 1 are each other's parent, and node 2 names a parent outside the table. The walk
  // from 0 lists both looped nodes once and stops.
  const std::vector<std::int32_t> looped{1, 0, 7};
  std::vector<std::int32_t> out;
  collectSubtree(looped, 0, out);
  EXPECT_EQ(out, (std::vector<std::int32_t>{0, 1}));
  out.clear();
  collectSubtree(looped, 3, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
