// The CDDB client against a loopback HTTP server: what it sends, and the
// answers it refuses (a failed status, an endless answer, no answer at all).
#include <gtest/gtest.h>

#include <atomic>

#include "platform/cd/cddb.h"
#include "platform/testing/loopback_http_server.h"

namespace {

using testing::HttpAnswer;
using testing::LoopbackHttpServer;

// Two tracks at sectors 0 and 15000 with the lead-out at 30000. The query sends them as frames 150
// and 15150, with the 150-frame lead-in added, and a length of 30150 / 75 = 402 seconds.
const cd::TableOfContents kDisc{1, 2, {{0, 0}, {0, 15000}, {0, 30000}}};

// Both timeouts are one second, so each failing request can end well inside the five-second bounds
// the tests check.
cddb::ServerSettings At(const LoopbackHttpServer& server) {
    cddb::ServerSettings s;
    s.host = server.HostAndPort();
    s.cgi = "/~cddb/cddb.cgi";
    s.email = "ringer@tower.example.org";
    s.connectTimeout = std::chrono::milliseconds(1000);
    s.timeout = std::chrono::milliseconds(1000);
    return s;
}

// A cancellation check that never asks the client to stop.
const cddb::CddbClient::Cancelled kNever = [] { return false; };

TEST(CddbClient, SendsTheQueryWithItsHelloAndReadsTheMatches) {
    LoopbackHttpServer server([](const std::string&) { return HttpAnswer::Ok("200 rock 0a019002 A / B\r\n"); });
    const auto reply = cddb::CddbClient(At(server), kNever).Query(kDisc);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, 200);
    ASSERT_EQ(server.Targets().size(), 1u);
    // The whole command rides in one GET target with blanks written as '+', and the email's '@'
    // becomes a blank between user and host in the hello.
    EXPECT_EQ(server.Targets()[0], "/~cddb/cddb.cgi?cmd=" "cddb+query+" + cddb::DiscIdText(cddb::DiscId(kDisc)) +
                                       "+2+150+15150+402&hello=ringer+tower.example.org+KestruneRipper+1.0&proto=6");
}

TEST(CddbClient, GoesThroughTheProxyWhenOneIsSet) {
    LoopbackHttpServer proxy([](const std::string&) { return HttpAnswer::Ok("202 No match\r\n"); });
    cddb::ServerSettings settings = At(proxy);
    settings.host = "cddb.invalid";
    settings.useProxy = true;
    settings.proxyAddress = "127.0.0.1";
    settings.proxyPort = proxy.Port();
    const auto reply = cddb::CddbClient(settings, kNever).Query(kDisc);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, 202);
    ASSERT_EQ(proxy.Targets().size(), 1u);
    EXPECT_EQ(proxy.Targets()[0].rfind("http://cddb.invalid/~cddb/cddb.cgi?cmd=cddb+query+", 0), 0u);
}

struct FailureCase {
    const char* name;
    HttpAnswer answer;
};

class Failures : public ::testing::TestWithParam<FailureCase> {};

// Sites() gives no list for an error status, a reply that never comes or one that never ends, and
// it does so in under five seconds.
TEST_P(Failures, EndTheRequestWithoutAnAnswer) {
    LoopbackHttpServer server([](const std::string&) { return GetParam().answer; });
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(cddb::CddbClient(At(server), kNever).Sites());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

INSTANTIATE_TEST_SUITE_P(Answers, Failures,
                         ::testing::Values(FailureCase{"ServerError", {500, "500 Internal error\r\n"}},
                                           FailureCase{"NotFound", {404, "no such page"}},
                                           FailureCase{"NeverAnswers", HttpAnswer::NeverAnswers()},
                                           FailureCase{"EndlessAnswer", HttpAnswer::EndlessBody()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CddbClient, ARequestIsCutOffWhenItsCallerStopsWaiting) {
    LoopbackHttpServer server([](const std::string&) { return HttpAnswer::NeverAnswers(); });
    cddb::ServerSettings settings = At(server);
    // With a 60-second timeout, finishing inside five seconds can only come from the cancellation
    // check, which the other thread turns true after 100 ms. The flag is atomic because that
    // thread writes it while the client reads it on this one.
    settings.timeout = std::chrono::seconds(60);
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
    });
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(cddb::CddbClient(settings, [&] { return stop.load(); }).Sites());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    stopper.join();
}

TEST(CddbClient, RefusesAServerOrPathThatIsNotPlain) {
    LoopbackHttpServer server([](const std::string&) { return HttpAnswer::Ok("202 No match\r\n"); });
    cddb::ServerSettings settings = At(server);
    settings.cgi = "/~cddb/cddb.cgi?cmd=quit&x=";
    EXPECT_FALSE(cddb::CddbClient(settings, kNever).Query(kDisc));
    settings = At(server);
    settings.host += "/elsewhere?";
    EXPECT_FALSE(cddb::CddbClient(settings, kNever).Query(kDisc));
    // Neither setting reaches the server: a query in the path, or a path after the host, makes
    // Query give no answer before any request is sent.
    EXPECT_TRUE(server.Targets().empty());
}

}  // namespace
