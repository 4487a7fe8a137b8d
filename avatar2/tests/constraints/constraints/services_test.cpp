/*
 * Follows constraint data from file bytes to the solvers that use it. A parser turns bytes into a
 * collection of data items, the collection is handed to the listeners registered with the asset
 * manager, and the data manager stores the items by name and re-initializes the solvers set to
 * that name. The tests watch a solver's generation, which starts at -1, to see whether that
 * happened.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../loading/loaders/zip_fixture.h"
#include "../../core/core/log_capture.h"
#include "../../support/no_asset_manager.h"
#include "fixtures.h"
#include "loading/load_info.h"
#include "assets/constraint_solver_data_item.h"
#include "loading/parsers/asset_parser_constraint_solver.h"
#include "constraints/constraint_solver_managers.h"

namespace {

using constraints::ConstraintSolverDataManager;
using constraints::ConstraintSolverManager;
using constraints::IConstraintSolverManager;

TEST(ConstraintSolverManagerTest, IndicesAreNeverReused) {
  ConstraintSolverManager manager;
  EXPECT_EQ(manager.createSolver(), 0u);
  EXPECT_EQ(manager.createSolver(), 1u);
  manager.destroySolver(0);
  EXPECT_EQ(manager.getSolver(0), nullptr);
  // Index 0 is free again by now, yet the next solver gets 2, so an old index cannot come to mean
  // another solver.
  EXPECT_EQ(manager.createSolver(), 2u);
  EXPECT_EQ(manager.getSolver(IConstraintSolverManager::kInvalidSolverIndex), nullptr);
  // Destroying an unknown index has no effect: solvers 1 and 2 are still visited below.
  manager.destroySolver(77);
  int visited = 0;
  manager.forEachSolver([&](std::uint32_t, constraints::IConstraintSolver&) { ++visited; });
  EXPECT_EQ(visited, 2);
  const ConstraintSolverManager& reading = manager;
  ASSERT_NE(reading.getSolver(1), nullptr);
  EXPECT_EQ(reading.getSolver(1)->generation(), -1);
}

TEST(ConstraintParserTest, NamesTheDataSetAfterTheUri) {
  struct Case {
    const char* uri;
    const char* name;
  } cases[] = {
      {"upper.constraints", "upper"},
      {"zip://upper.constraints", "/upper"},
      {"folder/upper.constraints", "upper"},
      {"a.constraints/b", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(loading::parsers::constraintSolverDataName(c.uri), c.name) << c.uri;
}

// Joins a parser, a solver manager and a data manager around an asset manager stub that exposes
// its listeners. One solver named "upper_body" exists from the start but has no hierarchy, so a
// test must set one before delivered data can initialize it.
class ConstraintServicesTest : public testing::Test {
 protected:
  ConstraintServicesTest() {
    solverIndex = manager.createSolver();
    solver().setDataName("upper_body");
  }

  constraints::IConstraintSolver& solver() { return *manager.getSolver(solverIndex); }
  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::string& bytes) {
    return parser.parse(uri, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), {});
  }
  // Plays the asset manager's part by announcing the collection to its listeners directly.
  void deliver(const std::shared_ptr<asset::ItemCollection>& collection) {
    for (const auto& listener : assets.listeners) listener->onCollectionAdded(*collection);
  }

  // The member order matters. The parser is built from ids, and the data manager from the solver
  // manager and the assets, so those come first. Destruction runs backwards, which lets the data
  // manager unregister its listener while the assets still exist.
  LogCapture log;
  asset::AssetIdCounter ids;
  loading::parsers::AssetParserConstraintSolver parser{ids};
  test_support::NoAssetManager assets;
  ConstraintSolverManager manager;
  ConstraintSolverDataManager data{manager, assets};
  std::uint32_t solverIndex;
};

TEST_F(ConstraintServicesTest, LoadedDataReachesTheDataManagerByName) {
  ASSERT_EQ(assets.listeners.size(), 1u);
  auto collection = parse("upper_body.constraints", constraint_fixtures::readDataFile("upper_body.constraints"));
  ASSERT_TRUE(collection);
  EXPECT_EQ(collection->name(), "upper_body.constraints");
  deliver(collection);
  ASSERT_NE(data.findData("upper_body"), nullptr);
  EXPECT_EQ(solver().generation(), -1);  // no hierarchy yet: left alone

  solver().setHierarchy(constraint_fixtures::makeUpperBodyHierarchy());
  deliver(parse("upper_body.constraints", constraint_fixtures::readDataFile("upper_body.constraints")));
  EXPECT_EQ(solver().generation(), 0);
  // Data under a name that no solver uses is delivered without touching this solver's generation.
  deliver(parse("other.constraints", "{}"));
  EXPECT_EQ(solver().generation(), 0);

  // Removing the collection does not drop the stored data; that takes an explicit removeData.
  for (const auto& listener : assets.listeners) listener->onCollectionRemoved(*collection);
  EXPECT_NE(data.findData("upper_body"), nullptr);
  data.removeData("upper_body");
  EXPECT_EQ(data.findData("upper_body"), nullptr);
  // A null item has to be accepted without a crash.
  data.addData(nullptr);
}

TEST_F(ConstraintServicesTest, ReplacedDataReinitializesEverySolverOfItsName) {
  const std::uint32_t second = manager.createSolver();
  const std::uint32_t other = manager.createSolver();
  for (std::uint32_t index : {solverIndex, second, other}) {
    manager.getSolver(index)->setHierarchy(constraint_fixtures::makeUpperBodyHierarchy());
    manager.getSolver(index)->setDataName(index == other ? "other" : "upper_body");
  }
  const std::string text = constraint_fixtures::readDataFile("upper_body.constraints");
  // Takes the two "upper_body" solvers from -1 to 0. The zip delivery is stored as "/upper_body"
  // and matches no solver, and the third delivery replaces the first item and brings both solvers
  // to 1.
  deliver(parse("upper_body.constraints", text));
  const asset::ConstraintSolverDataItem* first = data.findData("upper_body");
  deliver(parse("zip://upper_body.constraints", text));
  deliver(parse("upper_body.constraints", text));
  // The old pointer is compared but not dereferenced, since its item has been replaced.
  EXPECT_NE(data.findData("upper_body"), first);
  EXPECT_NE(data.findData("/upper_body"), nullptr);
  EXPECT_EQ(manager.getSolver(solverIndex)->generation(), 1);
  EXPECT_EQ(manager.getSolver(second)->generation(), 1);
  EXPECT_EQ(manager.getSolver(other)->generation(), -1);
}

TEST_F(ConstraintServicesTest, TextThatIsNotJsonMakesNoItem) {
  EXPECT_FALSE(parse("broken.constraints", "{\"BodyData\": "));
  EXPECT_TRUE(
      log.contains("Error while parsing constraint solver data: Failed to parse constraint solver json, "
                   "error at line 0 col 0: "));
  // Valid JSON is still turned down under this file name, while a bare number under the right
  // extension makes an item: the parser asks for JSON, not for an object.
  EXPECT_FALSE(parse("broken.json", "{}"));
  EXPECT_TRUE(parse("bare.constraints", "3"));
}

TEST_F(ConstraintServicesTest, FailedReinitializationIsLogged) {
  solver().setHierarchy(constraint_fixtures::makeUpperBodyHierarchy());
  deliver(parse("upper_body.constraints", R"({"BodyData": {"Version": 3}})"));
  // The generation counts the attempt, so it moves from -1 to 0 although the initialization
  // failed.
  EXPECT_EQ(solver().generation(), 0);
  EXPECT_TRUE(log.contains("Error while re-initializing constraint solver: Version of serialized body data is 3"));
}

// Entries with the constraints extension become items of one unnamed collection and notes.txt is
// passed over, so three entries give two items. An archive without such an entry gives no
// collection.
TEST_F(ConstraintServicesTest, ZippedDataBringsEveryFile) {
  loading::parsers::AssetParserConstraintSolverZip zipParser{ids};
  EXPECT_EQ(zipParser.contentTypes().front(), "constraints/zip");
  const auto bytes = zip_fixture::archive({
      {"upper_body.constraints", constraint_fixtures::readDataFile("upper_body.constraints")},
      {"pelvis_only.constraints", constraint_fixtures::readDataFile("pelvis_only.constraints")},
      {"notes.txt", "not constraint data"},
  });
  auto collection = zipParser.parse("bundle.constraints.zip", bytes.data(), bytes.size(), {});
  ASSERT_TRUE(collection);
  EXPECT_EQ(collection->name(), "");
  EXPECT_EQ(collection->getItemsOfType<asset::ConstraintSolverDataItem>().size(), 2u);
  deliver(collection);
  EXPECT_NE(data.findData("pelvis_only"), nullptr);
  EXPECT_NE(data.findData("upper_body"), nullptr);

  const auto empty = zip_fixture::archive({{"notes.txt", "nothing"}});
  EXPECT_FALSE(zipParser.parse("none.constraints.zip", empty.data(), empty.size(), {}));
}

// The inner scope ends the second manager's life, and its listener must go with it.
TEST_F(ConstraintServicesTest, DestructionUnregistersTheListener) {
  {
    ConstraintSolverDataManager second{manager, assets};
    EXPECT_EQ(assets.listeners.size(), 2u);
  }
  EXPECT_EQ(assets.listeners.size(), 1u);
}

}  // namespace
