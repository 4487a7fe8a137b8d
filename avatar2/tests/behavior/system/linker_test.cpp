/*
 * Exercises BehaviorLinker alone, without entity or component: items are added, replaced and
 * removed under names, links are given as "behaviour:port" texts, and the main graph is evaluated
 * to see which value arrives. A link may be made before its ends are loaded and waits until both
 * are there. Loaded items do not run by themselves: an instance exists for the main behaviour and
 * for those that feed it through applied links, and goes when that use ends. Each node counts its
 * applied outgoing links, which the tests check next to the values.
 */
#include "behavior/system/behavior_linker.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "behaviours.h"
#include "core/names/string_table.h"

namespace {

using namespace behavior_system_test;
using avatar::behavior::system::BehaviorLinker;

// Being declared in this unnamed namespace, it hides the kMain that the using-directive brings in,
// so the name is not ambiguous. Both hold the same text.
constexpr const char* kMain = "kyxAvatar2/default_root";

class LinkerTest : public ::testing::Test {
 protected:
  void SetUp() override { behavior_test::registerTestTypes(); }
  // The instances the linker runs, by the names of their items, with the main flag.
  std::map<const avatar::behavior::Behavior*, bool> running() const {
    std::map<const avatar::behavior::Behavior*, bool> seen;
    linker.forEachBehavior([&](avatar::behavior::Behavior& behavior, bool isMain) { seen[&behavior] = isMain; });
    return seen;
  }
  std::shared_ptr<BehaviorLinker::Node> node(std::string_view name) const {
    return linker.findNode(table.findId(name));
  }
  // Null stands both for a name the linker does not know and for a known one with no running
  // instance. A test that has to tell them apart asks node() as well.
  std::shared_ptr<avatar::behavior::Behavior> instance(std::string_view name) const {
    auto found = node(name);
    return found != nullptr ? found->behavior : nullptr;
  }

  // Declared before the linker, which keeps using its address: members are built in this order and
  // destroyed in reverse, so the table outlives the linker.
  StringTable table;
  BehaviorLinker linker{&table};
};

TEST_F(LinkerTest, APendingLinkIsAppliedOnceBothEndsArrive) {
  EXPECT_EQ(linker.mainName(), kMain);
  // True although neither behaviour is loaded: the link is accepted and kept for later, and no
  // instance is made for it.
  EXPECT_TRUE(linker.applyNewLink("src:out", std::string(kMain) + ":in"));
  EXPECT_TRUE(running().empty());

  linker.addBehavior(relay(kMain));
  ASSERT_NE(linker.mainBehavior(), nullptr);
  EXPECT_EQ(linker.mainBehavior(), instance(kMain));
  EXPECT_EQ(readOut(linker.mainBehavior()), std::nullopt) << "the source is not loaded yet";

  linker.addBehavior(source("src", 3.0f));
  EXPECT_EQ(readOut(linker.mainBehavior()), 3.0f);
  EXPECT_EQ(node("src")->appliedOutputLinks, 1);
  EXPECT_EQ(running(), (std::map<const avatar::behavior::Behavior*, bool>{{linker.mainBehavior().get(), true},
                                                                          {instance("src").get(), false}}));
}

// Both behaviours are loaded here, so a port that is not there is an error at once and the call
// returns false, unlike a link whose behaviour has yet to arrive.
TEST_F(LinkerTest, AMissingPortLeavesTheLinkPending) {
  linker.addBehavior(relay(kMain));
  linker.addBehavior(source("src", 1.0f));
  struct Case {
    const char* output;
    const char* input;
    const char* message;
  };
  for (const Case& each : {Case{"src:out", "kyxAvatar2/default_root:nope",
                                "BehaviorLinker::applyActiveLink(): Failed to link, intput nope does not exist on graph"},
                           Case{"src:gone", "kyxAvatar2/default_root:in",
                                "BehaviorLinker::applyActiveLink(): Failed to link, output gone does not exist on graph"}}) {
    LogCapture log;
    EXPECT_FALSE(linker.applyNewLink(each.output, each.input)) << each.input;
    EXPECT_TRUE(logged(log, each.message));
    EXPECT_TRUE(logged(log, "BehaviorLinker::applyNewLink(): Cannot link due to type mismatch or invalid data"));
  }
  // The refused link is still stored under the name of its input, with both ends filled in.
  EXPECT_TRUE(node(kMain)->inputLinks.at(table.findId("nope"))->pending.complete());
  EXPECT_EQ(instance("src"), nullptr) << "a source feeding nothing does not run";

  LogCapture log;
  // Texts that cannot be parsed are turned down earlier than missing ports, so the message of
  // applyNewLink must not appear for them.
  for (const char* malformed : {"src:out[0]", "src:", "src:a]b"})
    EXPECT_FALSE(linker.applyNewLink(malformed, "kyxAvatar2/default_root:in")) << malformed;
  EXPECT_FALSE(logged(log, "BehaviorLinker::applyNewLink()"));
}

TEST_F(LinkerTest, RelinksAndUnlinksWorkOnTheInputsLinkObject) {
  linker.addBehavior(relay(kMain));
  linker.addBehavior(source("src", 2.0f));
  ASSERT_TRUE(linker.applyNewLink("src:out", "kyxAvatar2/default_root:in"));
  // An input has one link, so this replaces the first. The value goes from 2 to "other", 2 + 1 =
  // 3, and the count of src stays 1 because the old link was taken off.
  ASSERT_TRUE(linker.applyNewLink("src:other", "kyxAvatar2/default_root:in"));
  EXPECT_EQ(readOut(linker.mainBehavior()), 3.0f);
  EXPECT_EQ(node("src")->appliedOutputLinks, 1);

  // The relinked input's link stays in the earlier output's set.
  EXPECT_TRUE(linker.unlinkOutput("src:out"));
  EXPECT_EQ(readOut(linker.mainBehavior()), std::nullopt);
  EXPECT_EQ(instance("src"), nullptr) << "its last applied link went";
  EXPECT_TRUE(linker.unlinkOutput("src:out")) << "the set keeps its links";

  LogCapture log;
  EXPECT_FALSE(linker.unlinkOutput("src:never"));
  EXPECT_TRUE(logged(log, "BehaviorLinker::unlinkOutput(): Nothing to Unlink"));
  EXPECT_FALSE(linker.unlinkInput("unknown:in"));
  EXPECT_TRUE(logged(log, "BehaviorLinker::unlinkInput(): Cannot Find Link"));
  // Asking to unlink an input of an unknown behaviour fails, but leaves a node behind for its
  // name.
  EXPECT_NE(node("unknown"), nullptr);
  EXPECT_FALSE(linker.unlinkInput("unknown:in]"));
  EXPECT_TRUE(logged(log, "BehaviorLinker::unlinkInput(): Input Link Expr(s) Invalid"));
  EXPECT_FALSE(linker.unlinkOutput("src:out[1]"));
  EXPECT_TRUE(logged(log, "BehaviorLinker::unlinkOutput(): Output Link Expr(s) Invalid"));

  // Cut links can be made again, and this time the cut comes from the input side, which must lower
  // the count of the source as well.
  ASSERT_TRUE(linker.applyNewLink("src:out", "kyxAvatar2/default_root:in"));
  EXPECT_TRUE(linker.unlinkInput("kyxAvatar2/default_root:in"));
  EXPECT_EQ(readOut(linker.mainBehavior()), std::nullopt);
  EXPECT_EQ(node("src")->appliedOutputLinks, 0);
}

TEST_F(LinkerTest, DefaultLinksApplyAndReloadedItemsRelink) {
  linker.addBehavior(relay(kMain, "src:out"));
  auto first = source("src", 4.0f);
  linker.addBehavior(first);
  EXPECT_EQ(readOut(linker.mainBehavior()), 4.0f);

  auto second = source("src", 6.0f);
  linker.addBehavior(second);
  EXPECT_EQ(readOut(linker.mainBehavior()), 6.0f) << "the new item's instance feeds the link";
  // Removal goes by item, not by name. The name now belongs to the second item, so taking the
  // first away changes nothing.
  linker.removeBehavior(first);
  EXPECT_EQ(readOut(linker.mainBehavior()), 6.0f) << "a newer item took the name";

  linker.removeBehavior(second);
  EXPECT_EQ(instance("src"), nullptr);
  EXPECT_EQ(readOut(linker.mainBehavior()), std::nullopt);
  // Removing the source put the link back to waiting instead of dropping it, so a new item under
  // the name feeds the input with no further call.
  linker.addBehavior(source("src", 8.0f));
  EXPECT_EQ(readOut(linker.mainBehavior()), 8.0f) << "the link was pending";

  // The item is held here because the linker forgets its own once the main behaviour is removed.
  auto main = linker.mainItem();
  linker.removeBehavior(main);
  EXPECT_EQ(linker.mainBehavior(), nullptr);
  EXPECT_EQ(linker.mainItem(), nullptr);
  EXPECT_EQ(instance("src"), nullptr);
}

TEST_F(LinkerTest, AReloadedMiddleBehaviourRelinksBothWays) {
  // src feeds mid and the main behaviour's "extra"; mid feeds the main behaviour's "in".
  GraphBuild graph;
  // Each input is passed to an output of its own. "inOut" is added first and so has index 0, the
  // one readOut reads, which makes the value come through mid.
  for (const char* name : {"in", "extra"}) {
    graph.builder->addGraphInput(name, avatar::behavior::dataTypeOf<float>, "");
    graph.builder->addGraphOutput(std::string(name) + "Out", avatar::behavior::dataTypeOf<float>);
    graph.link(std::string(":") + name, std::string(":") + name + "Out");
  }
  linker.addBehavior(itemOf(kMain, graph.definition()));
  linker.addBehavior(source("src", 5.0f));
  linker.addBehavior(relay("mid", "src:out"));
  ASSERT_TRUE(linker.applyNewLink("mid:out", "kyxAvatar2/default_root:in"));
  ASSERT_TRUE(linker.applyNewLink("src:other", "kyxAvatar2/default_root:extra"));
  ASSERT_EQ(readOut(linker.mainBehavior()), 5.0f);
  // One link goes to mid from "out" and one to the main behaviour from "other".
  ASSERT_EQ(node("src")->appliedOutputLinks, 2);

  auto reloaded = relay("mid", "src:out");
  linker.addBehavior(reloaded);
  ASSERT_NE(instance("mid"), nullptr);
  EXPECT_EQ(instance("mid")->definition(), reloaded->getBehaviorDef());
  EXPECT_EQ(readOut(linker.mainBehavior()), 5.0f);
  EXPECT_EQ(node("src")->appliedOutputLinks, 2);
  // One count for each output of src. If the replaced mid instance had kept its link, the count of
  // "out" would be 2 here.
  EXPECT_EQ(instance("src")->mainGraph()->outputLinkCounts(), (std::vector<std::int32_t>{1, 1}))
      << "the old instance's link was lowered";
}

// Only the main behaviour or one that feeds it gets an instance. "other" is loaded but unused, so
// it starts to run with the switch, while the old main behaviour stops.
TEST_F(LinkerTest, SwitchingTheMainBehaviourMovesTheInstance) {
  linker.addBehavior(relay(kMain));
  linker.addBehavior(source("other", 1.0f));
  EXPECT_EQ(instance("other"), nullptr);
  linker.setMainBehavior("other");
  EXPECT_EQ(linker.mainName(), "other");
  EXPECT_EQ(instance(kMain), nullptr);
  ASSERT_NE(instance("other"), nullptr);
  EXPECT_EQ(linker.mainBehavior(), instance("other"));
  EXPECT_EQ(readOut(linker.mainBehavior()), 1.0f);
  EXPECT_EQ(running(), (std::map<const avatar::behavior::Behavior*, bool>{{instance("other").get(), true}}));

  // The name is taken over although no item carries it. Nothing runs until such an item is added,
  // which then becomes the main behaviour at once.
  linker.setMainBehavior("notLoaded");
  EXPECT_EQ(linker.mainBehavior(), nullptr);
  EXPECT_EQ(linker.mainItem(), nullptr);
  EXPECT_TRUE(running().empty());
  linker.addBehavior(relay("notLoaded"));
  EXPECT_NE(linker.mainBehavior(), nullptr);
}

// Releasing by link count alone would fail here: the two behaviours read each other, so both
// counts stay at 1 and neither would ever go. The old main behaviour has to be let go regardless
// of its readers, which then takes "echo" down too.
TEST_F(LinkerTest, SwitchingTheMainBehaviourAwayReleasesItEvenWhileSomethingReadsIt) {
  // The main behaviour and "echo" read each other, so each has an applied link out.
  linker.addBehavior(relay(kMain, "echo:out"));
  linker.addBehavior(relay("echo", std::string(kMain) + ":out"));
  ASSERT_NE(instance("echo"), nullptr);
  ASSERT_EQ(node(kMain)->appliedOutputLinks, 1);
  linker.addBehavior(source("other", 1.0f));

  linker.setMainBehavior("other");
  EXPECT_EQ(instance(kMain), nullptr) << "the old main behaviour is released";
  EXPECT_EQ(instance("echo"), nullptr) << "and, reading nothing live, so is its reader";
  EXPECT_EQ(running(), (std::map<const avatar::behavior::Behavior*, bool>{{instance("other").get(), true}}));
  EXPECT_EQ(node(kMain)->appliedOutputLinks, 0);
  EXPECT_EQ(node("echo")->appliedOutputLinks, 0);
}

TEST_F(LinkerTest, CreationCallbacksSeeEveryInstance) {
  std::vector<bool> created;
  int initialized = 0;
  linker.setBehaviorInitializer([&](avatar::behavior::Behavior& behavior) {
    // The initializer runs while the instance has no main graph yet, so it cannot rely on nodes or
    // ports.
    EXPECT_EQ(behavior.mainGraph(), nullptr);
    ++initialized;
  });
  linker.setOnBehaviorCreated([&](const BehaviorLinker::BehaviorPtr&, bool isMain) { created.push_back(isMain); });
  linker.addBehavior(relay(kMain, "src:out"));
  linker.addBehavior(source("src", 1.0f));
  // The main instance is made first. The one for src follows when its item arrives and the waiting
  // default link is applied, and it is reported as not main.
  EXPECT_EQ(created, (std::vector<bool>{true, false}));
  EXPECT_EQ(initialized, 2);
}

}  // namespace
