// CDDB lookups and the server list through the control, against a loopback
// CDDB server: the status texts and events for every kind of answer, a lookup
// superseded by the next, and a control destroyed while a lookup hangs.
#include <poll.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "controls/spindel/spindel_settings.h"
#include "controls/spindel/tests/spindel_fixture.h"
#include "platform/sys/registry.h"
#include "platform/testing/loopback_http_server.h"
#include "platform/testing/wait_for.h"

namespace spindel_test {
namespace {

using testing::HttpAnswer;
using testing::SimulatedDisc;
using Lines = std::vector<std::string>;

// The record the server gives for a "cddb read".
const char* const kRecord =
    "210 jazz 920ef00b CD database entry follows (until terminating `.')\r\n"
    "# xmcd\r\nDISCID=920ef00b\r\nDTITLE=Quartet / Live\r\n"
    "TTITLE0=First\r\nTTITLE2=Third\r\nTTITLE1=\r\nTTITLE2= (live)\r\n.\r\n";

// Each test gets a fresh control that takes its CDDB server from a loopback HTTP server. The
// server answers each request from `answers_`, which a test can change while the lookup runs.
// Drive 0 holds the eleven-track disc.
class CddbLookup : public SpindelControl {
protected:
    void SetUp() override {
        SpindelControl::SetUp();
        // Short time-outs, from the control's settings in the registry store.
        sys::HKEY key = nullptr;
        // The values stay in the store after the test, so every later control in the same run
        // starts with the 1000 ms time-outs too.
        ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, controls::spindel::kSettingsKey, &key),
                  sys::ERROR_SUCCESS);
        sys::RegSetValueEx(key, "RequestTimeout", sys::RegValue::Dword(1000));
        sys::RegSetValueEx(key, "ConnectTimeout", sys::RegValue::Dword(1000));
        sys::RegCloseKey(key);
        // The control is made again after the values are written, so the control under test is
        // created with them already in the store.
        DestroyControl();
        CreateControl();
        drives_->Insert(0, ElevenTracks());
        control_.CDDBServerInfo(server_.HostAndPort(), "/~cddb/cddb.cgi", false, "", 0);
    }

    // Each track offset is given with the 150-frame lead-in taken off, so the first track starts
    // at 0. The lead-out is 3826 s × 75 frames − 150 = 286800.
    static SimulatedDisc ElevenTracks() {
        SimulatedDisc disc;
        cd::TableOfContents toc{1, 11, {}};
        for (uint32_t offset : {150, 28615, 51027, 75835, 102620, 121460, 148977, 175697, 204322, 231082, 268002})
            toc.entries.push_back({0, offset - 150});
        toc.entries.push_back({0, 3826 * 75 - 150});
        disc.table = toc;
        return disc;
    }

    // Returns the answer of the first entry, in key order, whose "cmd=" + command occurs in the
    // request target. For example, "…cmd=cddb+query+920ef00b…" matches "cddb+query". A request
    // that no entry matches gets a 500, which is also what an unset "sites" answer gives. This
    // runs on the server's side while tests change the map, hence the lock.
    HttpAnswer Answer(const std::string& target) {
        std::lock_guard lock(mutex_);
        for (const auto& [command, answer] : answers_)
            if (target.find("cmd=" + command) != std::string::npos) return answer;
        return {500, "500 Unknown command\r\n", HttpAnswer::Kind::Whole};
    }

    // Replaces any earlier answer for the same command, so a test can switch answers between two
    // lookups.
    void AnswerWith(const std::string& command, HttpAnswer answer) {
        std::lock_guard lock(mutex_);
        answers_[command] = std::move(answer);
    }

    // Looks the disc up and runs the loop until `last` was heard.
    void LookUp(const std::string& last, int32_t drive = 0) {
        // HearLine runs the host's loop until the line arrives; on failure, everything heard so
        // far is printed.
        control_.GetCDDBNamesOfCD(drive);
        ASSERT_TRUE(HearLine(last)) << ::testing::PrintToString(heard_);
        EXPECT_FALSE(offThread_);
    }

    // Looks the disc up and expects to hear `expected`, and nothing after it.
    void ExpectLookup(const Lines& expected) {
        // Once the last expected line is heard, the test gives the control 200 ms to send one more
        // event. None may come, and the whole sequence must match exactly.
        LookUp(expected.back());
        EXPECT_FALSE(HearEvents(heard_.size() + 1, 200));
        EXPECT_EQ(heard_, expected);
    }

    // Guards `answers_` between the test's thread and the server's handler.
    std::mutex mutex_;
    std::map<std::string, HttpAnswer> answers_;
    // Declared after the mutex and map, so both exist before the server can call Answer. It is
    // also destroyed before them, so no handler outlives them.
    testing::LoopbackHttpServer server_{[this](const std::string& target) { return Answer(target); }};
};

const std::string kContacting = "status Contacting CDDB Server...";
const std::string kFailed = "status CDDB query failed";
const std::string kRetrieving = "status Retrieving CD info";
const std::string kRetrieveFailed = "status Error retrieving CDDB info for CD";
// A no-match result still ends with an info event, unlike a failed query.
const Lines kNoMatch = {kContacting, "status No match for this CD in CDDB database", "info ||17"};

// One answer of the server and what the host hears of the lookup.
struct AnswerCase {
    // Also used as the test's name suffix by the instantiation's name generator.
    const char* name;
    HttpAnswer answer;
    Lines expected;
};

class QueryAnswers : public CddbLookup, public ::testing::WithParamInterface<AnswerCase> {};

// Only the query answer varies; the read always returns kRecord, so every found case must end as
// kFound.
TEST_P(QueryAnswers, GiveTheirStatusesAndEvents) {
    AnswerWith("cddb+query", GetParam().answer);
    AnswerWith("cddb+read", HttpAnswer::Ok(kRecord));
    ExpectLookup(GetParam().expected);
}

// From kRecord: TTITLE1 is empty, so no "name 1" event is sent. TTITLE2's two lines join as
// "Third" + " (live)" into one name. The names follow the info and completion statuses.
const Lines kFound = {kContacting,        "status Retrieving CD info", "info Quartet|Live|8",
                      "status CDDB Query complete", "name 0 First",            "name 2 Third (live)"};

// Two exact matches and one inexact match all yield kFound, so the lookup goes on with the disc in
// the first match line. Answers that are cut off, closed early, never sent or endless each end as
// a failed query. The last two rely on the 1000 ms time-outs from SetUp.
INSTANTIATE_TEST_SUITE_P(
    Answers, QueryAnswers,
    ::testing::Values(
        AnswerCase{"Exact", HttpAnswer::Ok("200 jazz 920ef00b Quartet / Live\r\n"), kFound},
        AnswerCase{"ExactList",
                  HttpAnswer::Ok("210 Found exact matches\r\njazz 920ef00b Quartet / Live\r\n"
                                 "rock 920ef00b Other / Disc\r\n.\r\n"),
                  kFound},
        AnswerCase{"Inexact", HttpAnswer::Ok("211 Found inexact matches\r\njazz 920ef00b Quartet / Live\r\n.\r\n"),
                  kFound},
        AnswerCase{"NoMatch", HttpAnswer::Ok("202 No match found\r\n"), kNoMatch},
        AnswerCase{"Corrupt", HttpAnswer::Ok("403 Database entry is corrupt\r\n"), {kContacting, kFailed}},
        AnswerCase{"ServerError", {500, "500 Internal error\r\n", HttpAnswer::Kind::Whole}, {kContacting, kFailed}},
        // A list without matches is the server's word that it knows the disc not.
        AnswerCase{"EmptyMatchList", HttpAnswer::Ok("211 Found inexact matches\r\n.\r\n"), kNoMatch},
        // A list whose closing line never came is no answer.
        AnswerCase{"ListCutShort", HttpAnswer::Ok("211 Found inexact matches\r\njazz 920ef00b Quartet / Live\r\n"),
                  {kContacting, kFailed}},
        AnswerCase{"ServerClosesHalfway",
                  HttpAnswer::ClosesAfter("210 Found exact matches\r\njazz 920ef00b Quartet / Live\r\nrock 9"),
                  {kContacting, kFailed}},
        AnswerCase{"NeverAnswers", HttpAnswer::NeverAnswers(), {kContacting, kFailed}},
        AnswerCase{"EndlessAnswer", HttpAnswer::EndlessBody(), {kContacting, kFailed}}),
    [](const auto& info) { return std::string(info.param.name); });

// The mirror of QueryAnswers: the query always finds the disc exactly, and only the read's answer
// varies.
class RecordAnswers : public CddbLookup, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RecordAnswers, GiveTheirStatusesAndEvents) {
    AnswerWith("cddb+query", HttpAnswer::Ok("200 jazz 920ef00b Quartet / Live\r\n"));
    AnswerWith("cddb+read", GetParam().answer);
    ExpectLookup(GetParam().expected);
}

// The same head line kRecord starts with, so record cases can append their own bodies.
const std::string kRecordHead = "210 jazz 920ef00b CD database entry follows (until terminating `.')\r\n";

// The four lines every successful read of this disc's record sends before its track names.
Lines FoundWithNames(Lines names) {
    Lines lines = {kContacting, kRetrieving, "info Quartet|Live|8", "status CDDB Query complete"};
    lines.insert(lines.end(), names.begin(), names.end());
    return lines;
}

// A record cut short or closed early fails after "Retrieving". A UTF-8 character or a backslash
// escape split across two lines of the same key is only whole once those lines are joined.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordAnswers,
    ::testing::Values(
        // A record whose closing line never came is no record.
        AnswerCase{"CutShort", HttpAnswer::Ok(kRecordHead + "DTITLE=Quartet / Live\r\nTTITLE0=First\r\nTTIT"),
                   {kContacting, kRetrieving, kRetrieveFailed}},
        AnswerCase{"ServerClosesHalfway",
                   HttpAnswer::ClosesAfter(kRecordHead + "DTITLE=Quartet / Live\r\nTTITLE0=First\r\n"),
                   {kContacting, kRetrieving, kRetrieveFailed}},
        // A key's lines are joined before the value is decoded.
        AnswerCase{"CharacterSplitAcrossLines",
                   HttpAnswer::Ok(kRecordHead + "TTITLE0=Caf\xC3\r\nTTITLE0=\xA9 au lait\r\n.\r\n"),
                   FoundWithNames({"name 0 Caf\u00e9 au lait"})},
        AnswerCase{"EscapeSplitAcrossLines",
                   HttpAnswer::Ok(kRecordHead + "TTITLE0=First\r\nTTITLE1=back\\\r\nTTITLE1=nslash\r\n.\r\n"),
                   FoundWithNames({"name 0 First", "name 1 back slash"})}),
    [](const auto& info) { return std::string(info.param.name); });

// An error code on the read ends the lookup with no info or name events, though the query
// succeeded.
TEST_F(CddbLookup, ARecordThatCannotBeReadEndsTheLookup) {
    AnswerWith("cddb+query", HttpAnswer::Ok("200 rock 920ef00b A / B\r\n"));
    AnswerWith("cddb+read", HttpAnswer::Ok("401 No such CD entry in database\r\n"));
    LookUp("status Error retrieving CDDB info for CD");
    EXPECT_EQ(heard_, (Lines{kContacting, "status Retrieving CD info", "status Error retrieving CDDB info for CD"}));
}

// Drive 0's table cannot be read, drive 1 will not open, drive 2 holds nothing, and −1 is out of
// range. Each still sends the contacting status before failing.
TEST_F(CddbLookup, ALookupThatCannotReachTheDiscFails) {
    SimulatedDisc unreadable = ElevenTracks();
    unreadable.tableUnreadable = true;
    drives_->Insert(0, unreadable);
    drives_->Insert(1, ElevenTracks());
    drives_->SetOpenFails(1, true);
    for (int32_t drive : {0, 1, 2, -1}) {
        heard_.clear();
        LookUp(kFailed, drive);
        EXPECT_EQ(heard_, (Lines{kContacting, kFailed})) << drive;
    }
    // None of the four failures sent a request to the server.
    EXPECT_TRUE(server_.Targets().empty());
}

// The first lookup hangs on a query that is never answered. A second lookup is started once the
// first's contacting status is heard.
TEST_F(CddbLookup, ANewLookupSupersedesARunningOne) {
    AnswerWith("cddb+query", HttpAnswer::NeverAnswers());
    control_.GetCDDBNamesOfCD(0);
    ASSERT_TRUE(HearLine(kContacting));
    AnswerWith("cddb+query", HttpAnswer::Ok("200 jazz 920ef00b Quartet / Live\r\n"));
    AnswerWith("cddb+read", HttpAnswer::Ok(kRecord));
    heard_.clear();
    LookUp("name 2 Third (live)");
    // 1500 ms is longer than the 1000 ms request time-out from SetUp, so a report from the
    // superseded lookup's time-out would have arrived within this wait.
    EXPECT_FALSE(HearEvents(heard_.size() + 1, 1500)) << "the superseded lookup reports nothing";
    EXPECT_EQ(heard_, kFound);
}

// Waits, without running the host's messages, until something waits for the
// host's loop (a worker's notice sent to it).
bool HostHasWork(std::chrono::milliseconds limit) {
    // Polls the host loop's descriptor without reading from it. Zero means the limit ran out, and
    // a poll error also counts as no work.
    pollfd p{msg::LoopFd(), POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(limit.count())) > 0;
}

// Lookup A's record arrives while the host runs no messages, so its notice
// waits for the host; the host then starts lookup B. A's notice, already on
// its way, is dropped: the host hears B alone.
TEST_F(CddbLookup, ASupersededLookupsNoticeOnItsWayIsDroppedWhenDelivered) {
    AnswerWith("cddb+query", HttpAnswer::Ok("200 jazz 920ef00b Quartet / Live\r\n"));
    AnswerWith("cddb+read", HttpAnswer::Ok(kRecord));
    control_.GetCDDBNamesOfCD(0);
    // Hearing "Retrieving" means the query was answered and the read has been sent.
    ASSERT_TRUE(HearLine(kRetrieving));
    // Both requests have been served, so lookup A's result is complete on its worker's side.
    ASSERT_TRUE(testing::WaitFor([&] { return server_.Targets().size() == 2; }, std::chrono::seconds(5)));
    // A's notice is now queued for the host but not yet run, because nothing runs the loop here.
    ASSERT_TRUE(HostHasWork(std::chrono::seconds(5)));
    // Only the query is replaced, because a 202 ends lookup B before any read.
    AnswerWith("cddb+query", HttpAnswer::Ok("202 No match found\r\n"));
    heard_.clear();
    LookUp("info ||17");
    EXPECT_FALSE(HearEvents(heard_.size() + 1, 300));
    EXPECT_EQ(heard_, kNoMatch);
}

// Raises the request time-out to 60 s so the hanging query would outlast the test's 3 s bound
// unless destruction cuts it off.
TEST_F(CddbLookup, DestroyingTheControlCutsOffAHangingLookup) {
    DestroyControl();
    sys::HKEY key = nullptr;
    sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, controls::spindel::kSettingsKey, &key);
    sys::RegSetValueEx(key, "RequestTimeout", sys::RegValue::Dword(60000));
    sys::RegCloseKey(key);
    CreateControl();
    // A new control starts without the server set in SetUp, so the server is given again.
    control_.CDDBServerInfo(server_.HostAndPort(), "/~cddb/cddb.cgi", false, "", 0);
    AnswerWith("cddb+query", HttpAnswer::NeverAnswers());
    control_.GetCDDBNamesOfCD(0);
    ASSERT_TRUE(HearLine(kContacting));
    const auto before = std::chrono::steady_clock::now();
    DestroyControl();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    // A live control is made again for the fixture's teardown.
    CreateControl();
}

// The lookup's worker waits on the host's thread while the host, inside the
// lookup's own event, waits for the extraction's worker: neither wait may
// depend on the other.
TEST_F(CddbLookup, AnAbortFromInsideALookupEventEndsTheRipAndTheLookupGoesOn) {
    // Slows the reads to 5 ms each so the rip is still running when the lookup's events arrive.
    AnswerWith("cddb+query", HttpAnswer::Ok("200 jazz 920ef00b Quartet / Live\r\n"));
    AnswerWith("cddb+read", HttpAnswer::Ok(kRecord));
    drives_->SetReadDelay(std::chrono::milliseconds(5));
    control_.ExtractTrack(0, 0, (folder_ / "track.wav").string());
    ASSERT_TRUE(testing::RunLoopUntilOr([&] { return control_.ExtractionProgress() > 0.5; }));
    bool aborted = false;
    // The abort is asked from inside the lookup's own status event, which runs on the host's
    // thread.
    onHeard_ = [&](const std::string& line) {
        if (line != "status Retrieving CD info") return;
        control_.AbortExtraction();
        aborted = true;
    };
    LookUp("name 2 Third (live)");
    // The aborted rip still sends its completion event.
    ASSERT_TRUE(HearLine("complete 0"));
    EXPECT_TRUE(aborted);
    // The rip stopped short of the whole track: track 0 is 28465 sectors, about 379.5 s.
    EXPECT_LT(control_.ExtractionProgress(), control_.ExtractedFileLength());
}

// Ends the test program when the host's thread does not get past a point in
// time: a host waiting for itself would otherwise hang the tests for ever.
class HangGuard {
public:
    // The thread waits up to `limit` for the destructor's signal. The predicate form rechecks
    // `done_`, so spurious wakeups do not count. If the time runs out, it prints `what` and ends
    // the process with _Exit, which runs no destructors or exit handlers.
    HangGuard(std::chrono::seconds limit, std::string what)
        : thread_([this, limit, what = std::move(what)] {
              std::unique_lock lock(mutex_);
              if (passed_.wait_for(lock, limit, [this] { return done_; })) return;
              std::fprintf(stderr, "%s\n", what.c_str());
              std::fflush(stderr);
              std::_Exit(1);
          }) {}
    // `done_` is set under the lock before the notify, so the waiting thread cannot miss it. The
    // join waits for that thread to end.
    ~HangGuard() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        passed_.notify_all();
        thread_.join();
    }
    // Copies are barred because the thread holds `this`.
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable passed_;
    bool done_ = false;
    // Declared last so the mutex, condition variable and flag are built before the thread that
    // uses them starts.
    std::thread thread_;
};

// A host may release the control from inside any of its events: the release
// returns, every worker has ended, and nothing more is heard.
enum class Work { Lookup, Extraction, DiscArrival };

// The exact line on which the host releases the control; the other fields pick what work produces
// it.
struct ReleaseCase {
    const char* name;
    Work work;
    const char* event;
};

class ReleaseInsideAnEvent : public CddbLookup, public ::testing::WithParamInterface<ReleaseCase> {};

// The release happens once, from inside the event named by the case, under a 10 s hang guard.
TEST_P(ReleaseInsideAnEvent, EndsTheControlAndItsWorkers) {
    AnswerWith("cddb+query", HttpAnswer::Ok("200 jazz 920ef00b Quartet / Live\r\n"));
    AnswerWith("cddb+read", HttpAnswer::Ok(kRecord));
    bool released = false;
    onHeard_ = [&](const std::string& line) {
        if (released || line != GetParam().event) return;
        const HangGuard guard(std::chrono::seconds(10),
                              std::string("Releasing the control inside \"") + GetParam().event + "\" did not return");
        DestroyControl();
        released = true;
    };
    switch (GetParam().work) {
        case Work::Lookup:
            control_.GetCDDBNamesOfCD(0);
            break;
        case Work::Extraction:
            // A 52-sector disc goes in drive 1, so drive 0 and its lookup disc stay untouched.
            drives_->Insert(1, SimulatedDisc::Audio({52}));
            control_.ExtractTrack(1, 0, (folder_ / "track.wav").string());
            break;
        case Work::DiscArrival:
            // Inserting the disc is the work: its arrival event is the one released in.
            drives_->Insert(1, SimulatedDisc::Audio({52}));
            break;
    }
    // Runs the loop until the release has returned, for up to 5 s.
    ASSERT_TRUE(testing::RunLoopUntilOr([&] { return released; }, 5000));
    // Counts both kinds of event, so a disc or media event after the release is caught too.
    const size_t heard = heard_.size() + media_.size();
    // Taking the disc out would produce a media event if the control were still alive.
    drives_->Remove(1);
    EXPECT_FALSE(testing::RunLoopUntilOr([&] { return heard_.size() + media_.size() > heard; }, 300))
        << "a control that is gone is heard no more";
    // A live control is made again for the fixture's teardown.
    CreateControl();
}

INSTANTIATE_TEST_SUITE_P(Events, ReleaseInsideAnEvent,
                         ::testing::Values(ReleaseCase{"LookupStatus", Work::Lookup, "status Contacting CDDB Server..."},
                                           ReleaseCase{"DiscInfo", Work::Lookup, "info Quartet|Live|8"},
                                           ReleaseCase{"ExtractionComplete", Work::Extraction, "complete 0"},
                                           ReleaseCase{"DiscInserted", Work::DiscArrival, "inserted /dev/simcd1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The proxy answers every request with no match, so a request it serves also ends in "info ||17".
TEST_F(CddbLookup, TheProxyIsUsedOnlyForATrueUseProxy) {
    testing::LoopbackHttpServer proxy([](const std::string&) { return HttpAnswer::Ok("202 No match\r\n"); });
    AnswerWith("cddb+query", HttpAnswer::Ok("202 No match\r\n"));
    control_.CDDBServerInfo(server_.HostAndPort(), "/~cddb/cddb.cgi", false, "127.0.0.1", proxy.Port());
    // The same settings through the object's call interface, with 1 as the use-proxy argument,
    // still leave the proxy unused: the one request reaches the server directly.
    com::Proxy(control_.Object())
        .Call(controls::spindel::kCDDBServerInfo, server_.HostAndPort(), std::string("/~cddb/cddb.cgi"), int32_t{1},
              std::string("127.0.0.1"), int32_t{proxy.Port()});
    LookUp("info ||17");
    EXPECT_EQ(server_.Targets().size(), 1u);
    EXPECT_TRUE(proxy.Targets().empty());

    heard_.clear();
    // A host under the reserved .invalid name cannot be reached directly, so the lookup can only
    // succeed through the proxy.
    control_.CDDBServerInfo("cddb.invalid", "/~cddb/cddb.cgi", true, "127.0.0.1", proxy.Port());
    LookUp("info ||17");
    ASSERT_EQ(proxy.Targets().size(), 1u);
    // The proxy receives an absolute URI naming the server, path and query command, with 11 as the
    // track count.
    EXPECT_EQ(proxy.Targets()[0].rfind("http://cddb.invalid/~cddb/cddb.cgi?cmd=cddb+query+920ef00b+11+", 0), 0u);
}

// The built-in servers are reported first, then the sites from the list. Only the two skipped web
// sites are left out, so a built-in server the list also names is heard twice.
TEST_F(CddbLookup, TheServerListReportsUsableSitesButTheBuiltInServersWebSites) {
    AnswerWith("sites", HttpAnswer::Ok(testing::Slurp("../../platform/cd/tests/fixtures/sites_210.txt")));
    control_.CDDBGetServerList(false);
    ASSERT_TRUE(HearLine("server mirror5.example.org /~cddb/cddb.cgi 80")) << ::testing::PrintToString(heard_);
    EXPECT_FALSE(HearEvents(heard_.size() + 1, 200));
    EXPECT_EQ(heard_, (Lines{"server gnudb.gnudb.org /~cddb/cddb.cgi 80",
                             "server freedb.dbpoweramp.com /~cddb/cddb.cgi 80",
                             "server gnudb.gnudb.org /~cddb/cddb.cgi 80",
                             "server mirror1.example.org /cgi-bin/cddb.cgi 8080",
                             "server mirror2.example.org /~cddb/cddb.cgi 80",
                             "server mirror3.example.org /~cddb/cddb.cgi 80",
                             "server mirror4.example.org /~cddb/cddb.cgi 80",
                             "server mirror5.example.org /~cddb/cddb.cgi 80"}));
}

// No "sites" answer is set, so the server replies 500. Only the two built-in servers are heard,
// and the list costs exactly one request.
TEST_F(CddbLookup, AFailedServerListReportsOnlyTheBuiltInServers) {
    control_.CDDBGetServerList(false);
    EXPECT_FALSE(HearEvents(3, 500));
    EXPECT_EQ(heard_.size(), 2u);
    EXPECT_EQ(server_.Targets().size(), 1u);
}

}  // namespace
}  // namespace spindel_test
