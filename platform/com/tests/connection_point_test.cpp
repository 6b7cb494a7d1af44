#include "platform/com/connection_point.h"

#include <gtest/gtest.h>

#include "platform/com/proxy.h"
#include "platform/testing/scripted_object.h"

namespace {

constexpr com::Guid kEvents = com::Guid::Parse("{0D5C3E11-7A2B-4C9D-8E6F-1A2B3C4D5E01}");

struct Heard {
    std::string sink;
    com::Args args;
};

// A sink that notes each event it hears in a shared log under its own name.
std::shared_ptr<com::EventSink> Listener(const std::string& name, std::vector<Heard>& log) {
    auto sink = std::make_shared<com::EventSink>();
    sink->On(1, [name, &log](com::Args& args) { log.push_back({name, args}); });
    return sink;
}

TEST(ConnectionPoint, EachEventReachesEverySinkInAdvisingOrderWithTheSameArguments) {
    std::vector<Heard> log;
    com::ConnectionPoint point(kEvents);
    point.Advise(Listener("first", log));
    point.Advise(Listener("second", log));

    point.Fire(1, {oa::Variant("5"), oa::Variant(int32_t{1})});

    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].sink, "first");
    EXPECT_EQ(log[1].sink, "second");
    EXPECT_EQ(log[0].args, log[1].args);
    EXPECT_EQ(log[1].args, (com::Args{oa::Variant("5"), oa::Variant(int32_t{1})}));
}

TEST(ConnectionPoint, AnUnadvisedSinkLeavesAnEmptyPlaceAndTheOthersStillHear) {
    std::vector<Heard> log;
    com::ConnectionPoint point(kEvents);
    point.Advise(Listener("first", log));
    com::Cookie middle = point.Advise(Listener("middle", log));
    point.Advise(Listener("last", log));

    EXPECT_TRUE(point.Unadvise(middle));
    EXPECT_FALSE(point.Unadvise(middle)) << "a place is emptied once";
    EXPECT_FALSE(point.Unadvise(0));
    EXPECT_FALSE(point.Unadvise(99));
    point.Fire(1, {});

    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].sink, "first");
    EXPECT_EQ(log[1].sink, "last");
    EXPECT_EQ(point.Places().size(), 3u);
    EXPECT_FALSE(point.Places()[1]);

    point.Advise(Listener("new", log));
    log.clear();
    point.Fire(1, {});
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].sink, "new") << "a new sink goes after the others, not into the gap";
}

TEST(ConnectionPoint, FiringGoesOnPastAFailingSink) {
    std::vector<Heard> log;
    com::ConnectionPoint point(kEvents);
    auto failing = std::make_shared<com::EventSink>();
    failing->On(1, [](com::Args&) { throw oa::ComError(5, "Sink", "broken"); });
    point.Advise(failing);
    point.Advise(Listener("after", log));

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(point.Fire(1, {}), 1u);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].sink, "after");
    // The failure is told in one line naming the event.
    EXPECT_NE(err.find(": error in handler of event 1 of " + kEvents.ToString() + ": broken\n"), std::string::npos) << err;
}

TEST(ConnectionPoint, EachSinkGetsArgumentsAfresh) {
    std::vector<Heard> log;
    com::ConnectionPoint point(kEvents);
    auto rewriting = std::make_shared<com::EventSink>();
    rewriting->On(1, [](com::Args& args) { args[0] = oa::Variant("rewritten"); });
    point.Advise(rewriting);
    point.Advise(Listener("after", log));

    point.Fire(1, {oa::Variant("text")});
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].args[0], oa::Variant("text"));
}

TEST(ConnectionPoint, ASinkAdvisedDuringAnEventHearsOnlyTheNextOne) {
    std::vector<Heard> log;
    com::ConnectionPoint point(kEvents);
    auto late = Listener("late", log);
    auto adviser = std::make_shared<com::EventSink>();
    bool advised = false;
    adviser->On(1, [&](com::Args&) {
        if (!advised) point.Advise(late);
        advised = true;
    });
    point.Advise(adviser);

    point.Fire(1, {});
    EXPECT_TRUE(log.empty());
    point.Fire(1, {});
    EXPECT_EQ(log.size(), 1u);
}

// A host that releases the object from inside one of its events: the point
// goes with the object, and the firing ends there.
TEST(ConnectionPoint, ASinkThatDestroysThePointEndsTheFiring) {
    std::vector<Heard> log;
    auto point = std::make_unique<com::ConnectionPoint>(kEvents);
    auto releasing = std::make_shared<com::EventSink>();
    releasing->On(1, [&](com::Args&) { point.reset(); });
    point->Advise(releasing);
    point->Advise(Listener("after", log));
    for (int i = 0; i < 64; ++i) point->Advise(Listener("more", log));

    EXPECT_EQ(point->Fire(1, {}), 0u);
    EXPECT_FALSE(point);
    EXPECT_TRUE(log.empty());
}

TEST(Connection, AdvisesAndUnadvisesThroughTheContainer) {
    auto source = std::make_shared<testing::ScriptedObject>(kEvents);
    std::vector<Heard> log;
    {
        com::Connection connection(source, kEvents, Listener("host", log));
        EXPECT_TRUE(connection.Connected());
        source->Fire(1, {});
        EXPECT_EQ(log.size(), 1u);
    }
    source->Fire(1, {});
    EXPECT_EQ(log.size(), 1u) << "the sink is gone once its connection went";

    try {
        com::Connection wrong(source, com::Guid::Parse("{0D5C3E11-7A2B-4C9D-8E6F-1A2B3C4D5E02}"),
                              Listener("host", log));
        ADD_FAILURE();
    } catch (const oa::ComError& e) {
        EXPECT_EQ(e.Number(), com::kConnectErrNoConnection);
    }
}

}  // namespace
