#include <gtest/gtest.h>

#include "engine/base/Boxed.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"

namespace {

struct Counted : eng::Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init(bool ok) { return ok; }
};
int Counted::alive = 0;

TEST(Ref, FactoryAutoreleasesAndDrainFreesUnretained) {
    auto& pool = eng::AutoreleasePool::instance();
    pool.drain();
    Counted* kept = eng::createAutoreleased<Counted>(true);
    Counted* dropped = eng::createAutoreleased<Counted>(true);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    kept->retain();
    EXPECT_EQ(Counted::alive, 2);
    pool.drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, FailedInitGivesNullAndFreesTheObject) {
    EXPECT_EQ(eng::createAutoreleased<Counted>(false), nullptr);
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Ref, ObjectsAutoreleasedWhileDrainingWaitForTheNextDrain) {
    struct Chain : eng::Ref {
        ~Chain() override { eng::createAutoreleased<Counted>(true); }
        bool init() { return true; }
    };
    auto& pool = eng::AutoreleasePool::instance();
    pool.drain();
    eng::createAutoreleased<Chain>();
    pool.drain();
    EXPECT_EQ(Counted::alive, 1);
    pool.drain();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(RefArray, RetainsMembersWhileInside) {
    auto& pool = eng::AutoreleasePool::instance();
    eng::RefArray* array = eng::RefArray::create();
    array->retain();
    Counted* a = eng::createAutoreleased<Counted>(true);
    array->add(a);
    pool.drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_TRUE(array->contains(a));
    array->removeAt(0);
    EXPECT_EQ(Counted::alive, 0);
    array->release();
}

TEST(ManualClock, FramesOfOneSixtiethAddUpExactly) {
    eng::ManualClock clock(1000);
    for (int i = 0; i < 60; ++i) clock.advance(1.0 / 60.0);
    EXPECT_EQ(clock.nowMillis(), 2000);
    for (int i = 0; i < 6; ++i) clock.advance(1.0 / 60.0);
    EXPECT_EQ(clock.nowMillis(), 2100);
}

}  // namespace
