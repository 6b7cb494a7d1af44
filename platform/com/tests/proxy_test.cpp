#include "platform/com/proxy.h"

#include <gtest/gtest.h>

#include "platform/testing/scripted_object.h"

namespace {

TEST(Proxy, CallsGetsAndPutsByDispatchId) {
    auto object = std::make_shared<testing::ScriptedObject>();
    object->Returns(7, oa::Variant(int32_t{2}));
    com::Proxy proxy(object);

    EXPECT_EQ(proxy.Call(7, "Nocturo", int32_t{9600}), oa::Variant(int32_t{2}));
    proxy.Put(8, oa::Variant(true));
    proxy.Get(9);

    ASSERT_EQ(object->Calls().size(), 3u);
    EXPECT_EQ(object->Calls()[0].flags, com::kMethod);
    EXPECT_EQ(object->Calls()[0].args,
              (com::Args{oa::Variant("Nocturo"), oa::Variant(int32_t{9600})}));
    EXPECT_EQ(object->Calls()[1].flags, com::kPropertyPut);
    EXPECT_EQ(object->Calls()[1].args, com::Args{oa::Variant(true)});
    EXPECT_EQ(object->Calls()[2].flags, com::kPropertyGet);
}

// A caller that lets the object go from inside an event the object raises
// during one of its members: the object lives until the member returns.
TEST(Proxy, KeepsTheObjectAliveUntilTheCallReturns) {
    constexpr com::Guid kEvents = com::Guid::Parse("{5B0C3E11-7A2B-4C9D-8E6F-1A2B3C4D5E02}");
    auto object = std::make_shared<testing::ScriptedObject>(kEvents);
    const std::weak_ptr<testing::ScriptedObject> watch = object;
    com::Proxy proxy(object);
    bool aliveAfterTheEvent = false;
    object->OnCall(1, [&, raw = object.get()](com::Args&, oa::Variant&) {
        raw->Fire(1, {});
        aliveAfterTheEvent = !watch.expired();
    });
    auto sink = std::make_shared<com::EventSink>();
    sink->On(1, [&](com::Args&) { proxy = com::Proxy(); });
    object->Events().Advise(sink);
    object.reset();

    proxy.Call(1);
    EXPECT_TRUE(aliveAfterTheEvent);
    EXPECT_TRUE(watch.expired());
}

TEST(Proxy, ReadsByReferenceArgumentsBack) {
    auto object = std::make_shared<testing::ScriptedObject>();
    object->OnCall(6, [](com::Args& args, oa::Variant&) { args[0] = oa::Variant("COM1"); });
    com::Args args{oa::Variant(""), oa::Variant(int32_t{0})};
    com::Proxy(object).CallWith(6, args);
    EXPECT_EQ(args[0], oa::Variant("COM1"));
    EXPECT_EQ(args[1], oa::Variant(int32_t{0})) << "an out value the member leaves stays as passed";
}

TEST(Proxy, CallsByName) {
    auto object = std::make_shared<testing::ScriptedObject>();
    object->Name("TypeID", 0x68030002);
    object->Returns(0x68030002, oa::Variant("RMC"));
    EXPECT_EQ(com::Proxy(object).GetByName("typeid"), oa::Variant("RMC"));
}

TEST(Proxy, WithoutAnObjectRaisesObjectNotSet) {
    try {
        com::Proxy().Call(1);
        ADD_FAILURE();
    } catch (const oa::ComError& e) {
        EXPECT_EQ(e.Number(), com::kErrObjectNotSet);
    }
}

TEST(Proxy, ErrorsOfTheObjectPassThrough) {
    auto object = std::make_shared<testing::ScriptedObject>();
    object->Raises(0x60030005, oa::ComError(1000, "NMEADevice.OpenPort", "Invalid Port At Line: 200."));
    try {
        com::Proxy(object).Call(0x60030005);
        ADD_FAILURE();
    } catch (const oa::ComError& e) {
        EXPECT_EQ(e.Number(), 1000);
        EXPECT_EQ(e.Source(), "NMEADevice.OpenPort");
    }
}

TEST(EventSink, HandsEventsToTypedHandlers) {
    auto sink = std::make_shared<com::EventSink>();
    std::vector<std::pair<std::string, int32_t>> received;
    std::vector<std::tuple<std::string, bool, int32_t>> listed;
    sink->OnTyped<std::string, int32_t>(
        1, [&](const std::string& text, int32_t value) { received.emplace_back(text, value); });
    sink->OnTyped<std::string, bool, int32_t>(
        2, [&](const std::string& id, bool available, int32_t table) {
            listed.emplace_back(id, available, table);
        });

    com::Args messageArgs{oa::Variant("5"), oa::Variant(int32_t{1})};
    sink->Invoke(1, com::kMethod, messageArgs, nullptr);
    com::Args listedArgs{oa::Variant("110"), oa::Variant(int16_t{-1}), oa::Variant(int32_t{0})};
    sink->Invoke(2, com::kMethod, listedArgs, nullptr);
    com::Args unhandled{oa::Variant("ignored")};
    sink->Invoke(3, com::kMethod, unhandled, nullptr);

    EXPECT_EQ(received, (std::vector<std::pair<std::string, int32_t>>{{"5", 1}}));
    EXPECT_EQ(listed, (std::vector<std::tuple<std::string, bool, int32_t>>{{"110", true, 0}}));
}

TEST(VariantAs, ConvertsThePlainFormsAndRefusesOthers) {
    EXPECT_EQ(com::VariantAs<int32_t>(oa::Variant(int16_t{-1})), -1);
    EXPECT_EQ(com::VariantAs<double>(oa::Variant(int32_t{3})), 3.0);
    EXPECT_EQ(com::VariantAs<int16_t>(oa::Variant(true)), -1);
    EXPECT_EQ(com::VariantAs<std::string>(oa::Variant()), "");
    EXPECT_EQ(com::VariantAs<com::DispatchPtr>(oa::Variant()), nullptr);

    auto numberOf = [](long expected, auto convert) {
        try {
            convert();
            ADD_FAILURE() << expected;
        } catch (const oa::ComError& e) {
            EXPECT_EQ(e.Number(), expected);
        }
    };
    numberOf(com::kDispErrTypeMismatch, [] { com::VariantAs<int32_t>(oa::Variant("5")); });
    numberOf(com::kDispErrTypeMismatch, [] { com::VariantAs<std::string>(oa::Variant(int32_t{5})); });
    numberOf(oa::kErrOverflow, [] { com::VariantAs<int16_t>(oa::Variant(int32_t{40000})); });
}

}  // namespace
