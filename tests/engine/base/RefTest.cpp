/*
 * Pins down when reference-counted objects live and die: through the autorelease pool, strong and
 * weak pointers, and an array that retains its members. Most tests watch a shared count of living
 * objects and compare it with exact numbers, so each must bring it back to zero or the next one
 * fails. The pool is shared too, so tests drain it before they rely on what a drain will free. The
 * last test checks that the manual clock adds up frame times without drift.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Boxed.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"

namespace {

// The constructor and destructor keep `alive` equal to the number of existing objects, however
// they were made or ended.
struct Counted : eng::Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    // The factory passes its arguments on to init, so a test can choose whether creation fails.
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
    // Raises the count to 2. The drain then takes one reference from each object, which leaves
    // `kept` at 1 and frees `dropped`.
    kept->retain();
    EXPECT_EQ(Counted::alive, 2);
    pool.drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

// No drain happens before the count is read, so a failed object must be freed at once and not left
// to the pool.
TEST(Ref, FailedInitGivesNullAndFreesTheObject) {
    EXPECT_EQ(eng::createAutoreleased<Counted>(false), nullptr);
    EXPECT_EQ(Counted::alive, 0);
}

// Freeing the Chain autoreleases a Counted in the middle of the drain. The first drain must leave
// that object alone, so one is alive after it, and the second frees it; a drain that ran until the
// pool was empty would give 0 too early.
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

TEST(RefPtr, HoldsOneReferenceThroughCopiesMovesAndResets) {
    auto& pool = eng::AutoreleasePool::instance();
    pool.drain();
    Counted* object = eng::createAutoreleased<Counted>(true);
    {
        eng::RefPtr<Counted> held(object);
        // Gives up the pool's reference, so from here on the counts are those of the RefPtrs
        // alone.
        pool.drain();
        ASSERT_EQ(Counted::alive, 1);
        EXPECT_EQ(object->getReferenceCount(), 1u);

        eng::RefPtr<Counted> copy = held;
        EXPECT_EQ(object->getReferenceCount(), 2u);
        // A move hands the reference over: the count stays at 2 and the source becomes null.
        eng::RefPtr<Counted> moved = std::move(copy);
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(object->getReferenceCount(), 2u);
        eng::RefPtr<Counted>& same = held;
        // Releasing before retaining would free an object that has just one reference. Both this
        // line and the reset to the same pointer must leave the count at 2.
        held = same;  // self-assignment must not release first
        held.reset(held.get());
        EXPECT_EQ(object->getReferenceCount(), 2u);
        eng::RefPtr<eng::Ref> asBase = moved;  // converts to a base class
        EXPECT_EQ(object->getReferenceCount(), 3u);
        // Dropping these two takes the count from 3 to 1, which leaves `held` as the last owner
        // until the scope ends.
        moved = nullptr;
        asBase.reset();
        EXPECT_EQ(object->getReferenceCount(), 1u);
    }
    EXPECT_EQ(Counted::alive, 0);

    // adopt() takes over the reference of an object made with new.
    {
        auto adopted = eng::RefPtr<Counted>::adopt(new Counted());
        EXPECT_EQ(adopted->getReferenceCount(), 1u);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(RefPtr, ResetToAnObjectOnlyTheOldOneKeepsAliveIsSafe) {
    struct Holder : eng::Ref {
        eng::RefPtr<Counted> inner;
    };
    auto holder = eng::RefPtr<Holder>::adopt(new Holder());
    holder->inner = eng::RefPtr<Counted>::adopt(new Counted());
    eng::RefPtr<Counted> outer;
    // `outer` takes a reference of its own, so the inner object stands at 2 until the holder goes
    // and takes its share with it.
    outer.reset(holder->inner.get());
    holder.reset();  // frees the holder; `outer` keeps the inner object
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(outer->getReferenceCount(), 1u);
    outer.reset();
    EXPECT_EQ(Counted::alive, 0);
}

// The ways an object ends: its last release, the pool's drain, a plain delete.
TEST(WeakRef, ReadsNullOnceTheObjectIsGoneHoweverItEnds) {
    enum class End { LastRelease, PoolDrain, Delete };
    for (End end : {End::LastRelease, End::PoolDrain, End::Delete}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto& pool = eng::AutoreleasePool::instance();
        pool.drain();
        // For the drain to end the object, the pool must own its one reference; for the other two
        // ends the test owns it, so a plain new is used. The count is 1 either way.
        Counted* object = end == End::PoolDrain ? eng::createAutoreleased<Counted>(true) : new Counted();
        eng::WeakRef<Counted> weak(object);
        eng::WeakRef<Counted> copy = weak;
        eng::WeakRef<eng::Ref> asBase(object);
        EXPECT_EQ(weak.get(), object);
        EXPECT_FALSE(weak.expired());
        EXPECT_EQ(object->getReferenceCount(), 1u);  // weak references own nothing

        switch (end) {
            case End::LastRelease: object->release(); break;
            case End::PoolDrain: pool.drain(); break;
            // Delete bypasses release altogether, so weak references must be cleared by the
            // object's destruction, not by its count reaching zero.
            case End::Delete: delete object; break;
        }
        EXPECT_EQ(Counted::alive, 0);
        for (const auto* w : {&weak, &copy}) {
            EXPECT_EQ(w->get(), nullptr);
            EXPECT_FALSE(*w);
            EXPECT_TRUE(w->expired());
            EXPECT_FALSE(w->lock());
        }
        EXPECT_EQ(asBase.get(), nullptr);
        // The move carries the expired state along. An expired reference once had a target, while
        // an empty one has none, and expired() tells them apart although get() is null for both.
        eng::WeakRef<Counted> late = std::move(copy);
        EXPECT_TRUE(late.expired());
        EXPECT_FALSE(copy.expired());  // moved-from: empty, not expired
    }
}

TEST(WeakRef, DoesNotMistakeANewObjectAtTheSameAddressForTheDeadOne) {
    // The allocator may hand the dead object's memory to the next one; the
    // weak reference follows the object, not the address.
    std::vector<eng::WeakRef<Counted>> dead;
    std::vector<Counted*> living;
    // A new object is made right after each release, when the freed memory is most likely to be
    // reused. The test holds whether or not an address comes back.
    for (int i = 0; i < 16; ++i) {
        auto* object = new Counted();
        dead.emplace_back(object);
        object->release();
        living.push_back(new Counted());
    }
    for (auto& weak : dead) EXPECT_EQ(weak.get(), nullptr);
    for (Counted* object : living) object->release();
}

// A destructor can run code that looks the object up again. Both an existing weak reference and
// one made from `this` during destruction must read null, or that code could take hold of a
// half-destroyed object.
TEST(WeakRef, IsAlreadyNullWhileTheObjectsDestructorsRun) {
    struct Watched : eng::Ref {
        eng::WeakRef<Watched>* self = nullptr;
        // Points at an array outside the object, so the results can still be read after it is
        // gone.
        bool* report = nullptr;
        ~Watched() override {
            report[0] = self->get() == nullptr;
            eng::WeakRef<Watched> madeNow(this);
            report[1] = madeNow.get() == nullptr && madeNow.expired();
        }
    };
    bool report[2] = {false, false};
    auto* object = new Watched();
    eng::WeakRef<Watched> weak(object);
    object->self = &weak;
    object->report = report;
    object->release();
    EXPECT_TRUE(report[0]);
    EXPECT_TRUE(report[1]);
}

// The pattern every listener holder follows: a weak target called through lock().
TEST(WeakRef, AListenerWhoseTargetIsGoneIsNotCalledAndALiveOneOutlivesItsCall) {
    struct Target : eng::Ref {
        int calls = 0;
        eng::RefPtr<Target>* lastOwner = nullptr;
        void onEvent() {
            ++calls;
            if (lastOwner) lastOwner->reset();  // drops the last outside reference
            calls += 10;                        // still alive: the caller holds it
        }
    };
    struct Source {
        eng::WeakRef<Target> target;
        void (Target::*handler)() = &Target::onEvent;
        bool fire() {
            // The strong reference lasts until fire() returns. Without it, a handler that drops
            // the last outside owner would free the target, and the rest of the handler would
            // write to freed memory.
            eng::RefPtr<Target> t = target.lock();
            if (!t) return false;
            (t.get()->*handler)();
            return true;
        }
    };

    Source source;
    auto owner = eng::RefPtr<Target>::adopt(new Target());
    source.target = owner.get();
    EXPECT_TRUE(source.fire());
    // One from the first increment plus 10 from the end of the handler.
    EXPECT_EQ(owner->calls, 11);

    // Makes the handler reset this very pointer, so during the call the reference inside fire() is
    // the only one left.
    owner->lastOwner = &owner;
    EXPECT_TRUE(source.fire());  // frees the target once the call returns
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(source.target.expired());
    EXPECT_FALSE(source.fire());  // no call into the freed target
}

TEST(RefArray, RetainsMembersWhileInside) {
    auto& pool = eng::AutoreleasePool::instance();
    eng::RefArray* array = eng::RefArray::create();
    // The test's own reference keeps the array through the drain and is given back at the end.
    array->retain();
    Counted* a = eng::createAutoreleased<Counted>(true);
    array->add(a);
    pool.drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_TRUE(array->contains(a));
    // After the drain the array is the only owner of `a`, so removing it frees it at once.
    array->removeAt(0);
    EXPECT_EQ(Counted::alive, 0);
    array->release();
}

// A frame is 16.67 ms. Rounding each one to whole milliseconds would give 960 or 1020 after 60
// frames, not 1000, so the clock has to carry the fraction. Six more frames add 100 ms.
TEST(ManualClock, FramesOfOneSixtiethAddUpExactly) {
    eng::ManualClock clock(1000);
    for (int i = 0; i < 60; ++i) clock.advance(1.0 / 60.0);
    EXPECT_EQ(clock.nowMillis(), 2000);
    for (int i = 0; i < 6; ++i) clock.advance(1.0 / 60.0);
    EXPECT_EQ(clock.nowMillis(), 2100);
}

}  // namespace
