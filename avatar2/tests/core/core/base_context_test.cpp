/*
 * Covers how BaseContext stores facets, finds them by interface and destroys them. A facet is
 * handed over as a unique_ptr and filed under the type named in its Facet<> base; lookups then
 * answer a reference or a pointer to that type. Small facets write to a shared Journal when
 * destroyed, which makes the order of destruction visible after they are gone.
 */
#include "core/base_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/updateable.h"
#include "testkit/console_in_death_tests.h"

namespace {

using avatar::context::BaseContext;

struct IGreeter {
  virtual ~IGreeter() = default;
  virtual std::string name() const = 0;
};

// Not registered by any test, so looking it up shows what an absent interface gives.
struct IOther {
  virtual ~IOther() = default;
};

// Records its destruction, and what it could still find then, in a shared log.
struct Journal {
  std::vector<std::string> destroyed;
  std::vector<bool> foundGreeterWhileDestroyed;
};

// Filed under IGreeter, not under Greeter, because that is the type given to Facet<>.
class Greeter : public IGreeter,
                public avatar::Facet<IGreeter>,
                public avatar::updateable::IUpdateable {
 public:
  Greeter(std::string name, Journal* journal, const BaseContext* context = nullptr)
      : name_(std::move(name)), journal_(journal), context_(context) {}
  ~Greeter() override {
    journal_->destroyed.push_back(name_);
    // With a context given, the destructor looks up its own interface to record whether the map
    // still offers it.
    if (context_ != nullptr)
      journal_->foundGreeterWhileDestroyed.push_back(context_->getOptionalFacet<IGreeter>() != nullptr);
  }
  std::string name() const override { return name_; }
  avatar::updateable::UpdateResult update(float) override { return {}; }

 private:
  std::string name_;
  Journal* journal_;
  const BaseContext* context_;
};

// Names itself as the Facet<> type, so it is looked up by its own class without a separate
// interface.
class Bridge : public avatar::Facet<Bridge> {
 public:
  explicit Bridge(Journal* journal) : journal_(journal) {}
  ~Bridge() override { journal_->destroyed.push_back("bridge"); }

 private:
  Journal* journal_;
};

TEST(BaseContext, AddFacetAnswersTheInterfaceTheLookupsFind) {
  Journal journal;
  BaseContext context;
  auto owned = std::make_unique<Greeter>("a", &journal);
  // Taken before the move, which leaves the unique_ptr empty.
  Greeter* added = owned.get();
  IGreeter& answered = context.addFacet(std::move(owned));
  // Greeter has several bases, so the cast picks its IGreeter part before the addresses are
  // compared.
  EXPECT_EQ(&answered, static_cast<IGreeter*>(added));
  EXPECT_EQ(&context.getFacet<IGreeter>(), &answered);
  EXPECT_EQ(context.getOptionalFacet<IGreeter>(), &answered);
}

TEST(BaseContext, ABridgeIsFoundUnderItsOwnClass) {
  Journal journal;
  BaseContext context;
  auto owned = std::make_unique<Bridge>(&journal);
  Bridge* added = owned.get();
  EXPECT_EQ(&context.addFacet(std::move(owned)), added);
  EXPECT_EQ(context.getOptionalFacet<Bridge>(), added);
}

TEST(BaseContext, OptionalLookupOfAnAbsentInterfaceAnswersNone) {
  BaseContext context;
  EXPECT_EQ(context.getOptionalFacet<IOther>(), nullptr);
}

TEST(BaseContext, SecondFacetOfAnInterfaceIsOwnedButNeverFound) {
  Journal journal;
  {
    BaseContext context;
    context.addFacet(std::make_unique<Greeter>("first", &journal));
    // The answer is the facet already filed under the interface, not the one just passed in.
    EXPECT_EQ(context.addFacet(std::make_unique<Greeter>("second", &journal)).name(), "first");
    EXPECT_EQ(context.getFacet<IGreeter>().name(), "first");
    EXPECT_TRUE(journal.destroyed.empty());
  }
  // The inner scope has ended the context: the second greeter was kept alive until then, and went
  // before the first.
  EXPECT_EQ(journal.destroyed, (std::vector<std::string>{"second", "first"}));
}

TEST(BaseContext, DestroysNewestFirstAfterEmptyingTheMap) {
  Journal journal;
  BaseContext context;
  context.addFacet(std::make_unique<Greeter>("greeter", &journal, &context));
  context.addFacet(std::make_unique<Bridge>(&journal));
  context.destroyFacets();
  EXPECT_EQ(journal.destroyed, (std::vector<std::string>{"bridge", "greeter"}));
  // The greeter goes last and still finds nothing, so the map is emptied before the first facet is
  // destroyed.
  EXPECT_EQ(journal.foundGreeterWhileDestroyed, std::vector<bool>{false});
  EXPECT_EQ(context.getOptionalFacet<IGreeter>(), nullptr);
  // Calling it again is harmless: the journal still holds two entries.
  context.destroyFacets();
  EXPECT_EQ(journal.destroyed.size(), 2u);
}

TEST(BaseContextDeathTest, RequiredLookupOfAnAbsentInterfaceIsFatal) {
  // This style runs the test binary afresh for the death test instead of continuing in a forked
  // copy.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BaseContext context;
  EXPECT_DEATH(
      {
        testkit::showConsoleToDeathTest();
        context.getFacet<IOther>();
      },
      "Required facet is missing");
}

}  // namespace
