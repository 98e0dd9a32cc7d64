/*
 * Checks reference counting, autorelease pools and the smart pointer built on them. A probe object
 * adds to a counter in its destructor, so each test can tell at which step an object died. Objects
 * start with one reference, and an autoreleased one gives that reference to the current pool,
 * which drops it when drained.
 */
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {
namespace {

// Counts destructions so a test can see exactly when the last reference goes.
class Probe final : public Ref {
  public:
    Probe() = default;
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    // Together with the default constructor this serves the two-step creation helper; the flag
    // lets a test force a failure.
    bool init(int* deaths, bool succeed) {
        m_deaths = deaths;
        return succeed;
    }
    ~Probe() override {
        if (m_deaths) {
            ++*m_deaths;
        }
    }

  private:
    int* m_deaths = nullptr;
};

TEST(RefTest, LastReleaseDestroys) {
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    probe->retain();
    EXPECT_EQ(probe->referenceCount(), 2u);
    probe->release();
    EXPECT_EQ(deaths, 0);
    probe->release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, AutoreleasedObjectLivesUntilThePoolDrains) {
    int deaths = 0;
    AutoreleasePool pool;
    auto* probe = new Probe(&deaths);
    probe->autorelease();
    EXPECT_TRUE(pool.contains(probe));
    EXPECT_EQ(deaths, 0);
    pool.drain();
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, RetainedAutoreleasedObjectSurvivesTheDrain) {
    int deaths = 0;
    AutoreleasePool pool;
    // The pointer adds its own reference to the pool's, making two. Draining takes one away, and
    // resetting the pointer then destroys the probe.
    RefPtr<Probe> kept(static_cast<Probe*>((new Probe(&deaths))->autorelease()));
    pool.drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, NestedPoolTakesNewObjectsAndHandsBackOnDestruction) {
    int deaths = 0;
    AutoreleasePool outer;
    {
        AutoreleasePool inner;
        (new Probe(&deaths))->autorelease();
        EXPECT_EQ(inner.size(), 1u);
        EXPECT_EQ(outer.size(), 0u);
    }
    EXPECT_EQ(deaths, 1);
    (new Probe(&deaths))->autorelease();
    // With the inner pool destroyed, the outer one is current again and takes the new object.
    EXPECT_EQ(outer.size(), 1u);
}

TEST(RefTest, RefPtrCopyMoveAndAdopt) {
    int deaths = 0;
    {
        // Adopting takes over the initial reference without adding one, so the count stays at 1. A
        // plain construction would raise it to 2 and leak the probe.
        auto adopted = RefPtr<Probe>::adopt(new Probe(&deaths));
        EXPECT_EQ(adopted->referenceCount(), 1u);
        RefPtr<Probe> copy = adopted;
        EXPECT_EQ(adopted->referenceCount(), 2u);
        RefPtr<Probe> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(moved->referenceCount(), 2u);
        // Both handles already point to the same probe, so the count must end unchanged at 2.
        moved = adopted;  // self-assignment through another handle
        EXPECT_EQ(adopted->referenceCount(), 2u);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, CreateConventionAutoreleasesOnSuccessAndDeletesOnFailure) {
    int deaths = 0;
    AutoreleasePool pool;
    Probe* made = createAutoreleased<Probe>(&deaths, true);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(pool.contains(made));
    EXPECT_EQ(createAutoreleased<Probe>(&deaths, false), nullptr);
    // The failed object was deleted at once and never entered the pool, so the successful one is
    // still alone there.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(pool.size(), 1u);
    pool.drain();
    EXPECT_EQ(deaths, 2);
}

}  // namespace
}  // namespace engine
