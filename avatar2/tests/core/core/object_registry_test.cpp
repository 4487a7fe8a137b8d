/*
 * Checks the list of live objects: what isAlive answers, in which order leftovers are destroyed,
 * and how both behave across restarts and threads. A Probe writes its name into a vector when it
 * is destroyed, and the tests read the order from there. The fixture turns the registry on and off
 * around its tests, while the last test does this itself to cover objects made while it is off.
 */
#include "core/object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "log_capture.h"

namespace object {
namespace {

// Records the order in which objects are destroyed.
struct Probe final : Object {
  Probe(std::vector<std::string>* destroyed, std::string name) : destroyed(destroyed), name(std::move(name)) {}
  ~Probe() override {
    if (destroyed) destroyed->push_back(name);
  }
  // May be null when the order does not matter; otherwise the vector must outlive the probe.
  std::vector<std::string>* destroyed;
  std::string name;
};

// Destroys a second object that it owns.
struct Owner final : Object {
  ~Owner() override { delete owned; }
  Object* owned = nullptr;
};

class ObjectRegistry : public testing::Test {
 protected:
  ObjectRegistry() { initializeObjectRegistry(); }
  ~ObjectRegistry() override { shutdownObjectRegistry(); }
};

TEST_F(ObjectRegistry, ListedObjectsAreAliveUntilDestroyed) {
  EXPECT_FALSE(Object::isAlive(nullptr));
  auto first = std::make_unique<Probe>(nullptr, "first");
  auto second = std::make_unique<Probe>(nullptr, "second");
  // Still asked about after the object is gone, so the answer has to come from the list and not
  // from reading the memory behind the address.
  const void* address = second.get();
  EXPECT_TRUE(Object::isAlive(first.get()));
  EXPECT_TRUE(Object::isAlive(address));
  second.reset();
  EXPECT_FALSE(Object::isAlive(address));
  EXPECT_TRUE(Object::isAlive(first.get()));
  int unrelated = 0;
  EXPECT_FALSE(Object::isAlive(&unrelated));
}

TEST_F(ObjectRegistry, LeftoversAreDestroyedNewestFirstAfterAWarning) {
  LogCapture log{logger::Level::Unknown};
  std::vector<std::string> destroyed;
  for (const char* name : {"first", "second", "third"}) new Probe(&destroyed, name);
  destroyLeftoverObjects();
  EXPECT_EQ(destroyed, (std::vector<std::string>{"third", "second", "first"}));
  EXPECT_EQ(log.texts(logger::Level::Warn),
            std::vector<std::string>{"Object::There were 3 object(s) leftover at shutdown.  Destroying them."});

  destroyLeftoverObjects();
  EXPECT_EQ(log.lines().size(), 1u) << "nothing left, nothing reported";
}

TEST_F(ObjectRegistry, RemovingOneKeepsTheOrderOfTheOthers) {
  std::vector<std::string> destroyed;
  new Probe(&destroyed, "first");
  auto* second = new Probe(&destroyed, "second");
  new Probe(&destroyed, "third");
  delete second;
  // Drops the entry written by the delete above, so that only the leftover pass is compared.
  destroyed.clear();
  destroyLeftoverObjects();
  EXPECT_EQ(destroyed, (std::vector<std::string>{"third", "first"}));
}

TEST_F(ObjectRegistry, LeftoverThatDestroysAnotherLeftoverIsHandledOnce) {
  std::vector<std::string> destroyed;
  auto* owned = new Probe(&destroyed, "owned");
  auto* owner = new Owner;
  // The owner is newer and so goes first, taking owned with it while owned still waits its turn. A
  // pass that worked through a copy of the list would delete owned a second time.
  owner->owned = owned;
  destroyLeftoverObjects();
  EXPECT_EQ(destroyed, std::vector<std::string>{"owned"});
  EXPECT_FALSE(Object::isAlive(owner));
}

TEST_F(ObjectRegistry, AnswersFollowDestructionsAndRestarts) {
  auto kept = std::make_unique<Probe>(nullptr, "kept");
  auto gone = std::make_unique<Probe>(nullptr, "gone");
  const void* goneAddress = gone.get();
  // Asked again and again, as a frame asks about one avatar, then once more after a change.
  for (int ask = 0; ask < 3; ++ask) EXPECT_TRUE(Object::isAlive(goneAddress));
  gone.reset();
  EXPECT_FALSE(Object::isAlive(goneAddress));
  EXPECT_TRUE(Object::isAlive(kept.get()));
  EXPECT_TRUE(Object::isAlive(kept.get()));

  initializeObjectRegistry();
  // The object itself still exists here and is destroyed later, when the list no longer knows it.
  EXPECT_FALSE(Object::isAlive(kept.get())) << "a restart while on empties the list";
}

TEST_F(ObjectRegistry, AnotherThreadSeesAnObjectGoWhileItAsks) {
  auto probe = std::make_unique<Probe>(nullptr, "probe");
  const void* address = probe.get();
  // Holds back the destruction until the other thread has had a positive answer, so the object
  // really goes while it is being asked about.
  std::atomic<bool> seenAlive = false;
  std::atomic<bool> destroyed = false;
  // Needs no atomic: it is written before the thread ends and read after join(). It starts as
  // true, so the check passes only if the last question was answered with false.
  bool aliveAfter = true;
  std::thread asker([&] {
    while (!destroyed.load())
      if (Object::isAlive(address)) seenAlive.store(true);
    aliveAfter = Object::isAlive(address);
  });
  while (!seenAlive.load()) std::this_thread::yield();
  probe.reset();
  // Set after reset() has returned, so the asker's last question surely follows the destruction.
  destroyed.store(true);
  asker.join();
  EXPECT_FALSE(aliveAfter);
}

TEST(ObjectRegistryOff, ObjectsAreNeverListedWhileOff) {
  auto before = std::make_unique<Probe>(nullptr, "before");
  EXPECT_FALSE(Object::isAlive(before.get()));

  initializeObjectRegistry();
  EXPECT_FALSE(Object::isAlive(before.get()));
  auto during = std::make_unique<Probe>(nullptr, "during");
  before.reset();  // made while off, destroyed while on: the list stays as it was
  EXPECT_TRUE(Object::isAlive(during.get()));

  shutdownObjectRegistry();
  EXPECT_FALSE(Object::isAlive(during.get()));
  initializeObjectRegistry();
  EXPECT_FALSE(Object::isAlive(during.get())) << "a new start begins with an empty list";
  shutdownObjectRegistry();
}

}  // namespace
}  // namespace object
