// The CDDB protocol's pure side: disc ids, commands and request addresses,
// and the answers read from fixture files.
#include "platform/cd/cddb.h"

#include <gtest/gtest.h>

#include "platform/testing/temporary_folder.h"

namespace {

using Titles = std::vector<std::string>;

// A table from the protocol's frame offsets (which count the 150-frame lead-in)
// and the disc's lead-out offset.
cd::TableOfContents TableOf(const std::vector<uint32_t>& offsets, uint32_t leadOut) {
    // Entries hold addresses without the lead-in, so 150 is taken off each offset and off the
    // lead-out. Frame 150 becomes sector 0, and 3826 * 75 = 286950 becomes 286800.
    cd::TableOfContents toc{1, static_cast<int>(offsets.size()), {}};
    for (uint32_t offset : offsets) toc.entries.push_back({0, offset - 150});
    toc.entries.push_back({0, leadOut - 150});
    return toc;
}

// The path is relative, so fixtures are found only when the test runs from the folder holding
// tests/fixtures.
std::string Fixture(const std::string& name) { return testing::Slurp("tests/fixtures/" + name); }

struct DiscIdCase {
    const char* name;
    cd::TableOfContents toc;
    const char* id;
};

class DiscIds : public ::testing::TestWithParam<DiscIdCase> {};

// In the CDDB disc id, the last byte is the track count and the two before it are the seconds from
// the first track to the lead-out. So 920ef00b has 0x0b = 11 tracks and 0x0ef0 = 3824 = 3826 - 2
// seconds.
TEST_P(DiscIds, MatchTheIdsOfRealPressings) {
    EXPECT_EQ(cddb::DiscIdText(cddb::DiscId(GetParam().toc)), GetParam().id);
}

// Tables of contents of two pressings with their published ids: an album of
// eleven tracks and 3826 seconds, and an enhanced album read without its data
// session (ten audio tracks, lead-out at frame 270335).
INSTANTIATE_TEST_SUITE_P(
    Pressings, DiscIds,
    ::testing::Values(
        DiscIdCase{"ElevenTracks",
                   TableOf({150, 28615, 51027, 75835, 102620, 121460, 148977, 175697, 204322, 231082, 268002},
                           3826 * 75),
                   "920ef00b"},
        DiscIdCase{"TenAudioTracks",
                   TableOf({150, 12767, 40487, 63225, 93410, 118115, 151865, 184340, 215260, 247455}, 270335),
                   "890e120a"}),
    [](const auto& info) { return std::string(info.param.name); });

// The query sends the id, the track count, each offset with its lead-in, and the lead-out in whole
// seconds (286950 / 75 = 3826). A read names only the match's category and id, and the two empty
// title fields play no part.
TEST(CddbRequests, AQueryNamesTheIdTheTrackOffsetsAndTheLength) {
    const auto toc = TableOf({150, 28615, 51027, 75835, 102620, 121460, 148977, 175697, 204322, 231082, 268002},
                             3826 * 75);
    EXPECT_EQ(cddb::QueryCommand(toc),
              "cddb query 920ef00b 11 150 28615 51027 75835 102620 121460 148977 175697 204322 231082 268002 3826");
    EXPECT_EQ(cddb::ReadCommand({"rock", "920ef00b", "", ""}), "cddb read rock 920ef00b");
}

TEST(CddbRequests, TheAddressCarriesTheCommandTheHelloAndTheProtocolLevel) {
    cddb::ServerSettings server;
    server.host = "gnudb.gnudb.org";
    server.cgi = "/~cddb/cddb.cgi";
    server.email = "ringer+1@tower.example.org";
    // The '+' in the email is escaped as %2B so it stays a plus sign, while the '@' becomes a
    // blank, written '+', between user and host.
    EXPECT_EQ(cddb::RequestUrl(server, "cddb read rock 920ef00b"),
              "http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=cddb+read+rock+920ef00b"
              "&hello=ringer%2B1+tower.example.org+KestruneRipper+1.0&proto=6");
}

// A host may carry a port or be a bracketed IPv6 address, but it may hold no blank, path, query,
// user part, fragment or line break. A path must start with '/' and hold no query, blank or
// fragment.
TEST(CddbRequests, OnlyPlainHostsAndPathsMakeAnAddress) {
    for (const char* host : {"gnudb.gnudb.org", "127.0.0.1:8080", "[::1]:80"}) EXPECT_TRUE(cddb::IsPlainHost(host)) << host;
    for (const char* host : {"", "a b", "evil.org/x?", "user@host", "host#frag", "h\r\nost"})
        EXPECT_FALSE(cddb::IsPlainHost(host)) << host;
    for (const char* cgi : {"/~cddb/cddb.cgi", "/cgi-bin/cddb.cgi"}) EXPECT_TRUE(cddb::IsPlainPath(cgi)) << cgi;
    for (const char* cgi : {"", "~cddb/cddb.cgi", "/x?cmd=y", "/a b", "/x#y"}) EXPECT_FALSE(cddb::IsPlainPath(cgi)) << cgi;
}

TEST(CddbAnswers, ADiscTitleSplitsAtItsFirstSlashBetweenBlanks) {
    using Pair = std::pair<std::string, std::string>;
    // Only a slash with blanks on both sides splits the text; without one, as in AC/DC, the whole
    // text is both artist and title.
    EXPECT_EQ(cddb::SplitDiscTitle("Artist / Title / More"), (Pair{"Artist", "Title / More"}));
    EXPECT_EQ(cddb::SplitDiscTitle("AC/DC Live"), (Pair{"AC/DC Live", "AC/DC Live"}));
    EXPECT_EQ(cddb::SplitDiscTitle(""), (Pair{"", ""}));
}

struct QueryCase {
    const char* name;
    const char* fixture;
    int code;
    std::vector<cddb::Match> matches;
};

class QueryAnswers : public ::testing::TestWithParam<QueryCase> {};

// Each match lists category, id, artist and title, with a title holding a further " / " kept
// whole. A 403 status still gives an answer, with no matches.
TEST_P(QueryAnswers, GiveTheStatusAndAtMostFiveMatches) {
    const auto reply = cddb::ParseQueryReply(Fixture(GetParam().fixture));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, GetParam().code);
    EXPECT_EQ(reply->matches, GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, QueryAnswers,
    ::testing::Values(
        QueryCase{"Exact", "query_200.txt", 200, {{"rock", "920ef00b", "Some Artist", "An Album With / A Slash"}}},
        QueryCase{"Inexact",
                  "query_211.txt",
                  211,
                  {{"folk", "920ef00b", "Folk Artist", "Folk Album"},
                   {"misc", "920ef00c", "Only A Title", "Only A Title"},
                   {"rock", "920ef00d", "Rock Artist", "Rock Album"},
                   {"jazz", "920ef00e", "Jazz Artist", "Jazz Album"},
                   {"blues", "920ef00f", "Blues Artist", "Blues Album"}}},
        QueryCase{"ExactList",
                  "query_210.txt",
                  210,
                  {{"newage", "890e120a", "Recoil", "Liquid"}, {"jazz", "890e120a", "Recoil", "Liquid (mislabelled)"}}},
        QueryCase{"NoMatch", "query_202.txt", 202, {}},
        QueryCase{"Corrupt", "query_403.txt", 403, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CddbAnswers, AnAnswerWithoutAStatusLineIsNone) {
    // The answer must open with a three-digit code followed by a separator, so a short code, a
    // letter among the digits, or text right after the code is refused.
    for (const char* reply : {"", "\r\n", "20", "2x0 ok", "200rock", "<html>"})
        EXPECT_FALSE(cddb::ParseQueryReply(reply)) << reply;
}

TEST(CddbAnswers, ADiscRecordPlacesTitlesByTheirNumberAndJoinsContinuedLines) {
    const auto record = cddb::ParseDiscRecord(Fixture("read_210.txt"));
    ASSERT_TRUE(record);
    // Titles go in by their number, and numbers the record lacks are left empty, up to the
    // eleventh title.
    EXPECT_EQ(record->discTitle, "Some Artist / An Album");
    EXPECT_EQ(record->trackTitles,
              (Titles{"Opening", "", "Third, given before the second",
                      "A title that runs well past eighty characters and so, in the record, goes on over a second "
                      "line of the same key",
                      "Tab and line breaks and a back\\slash", "", "", "", "", "", "Eleventh"}));
}

TEST(CddbAnswers, ADiscRecordNeedsItsStatusAndReadsShortLinesSafely) {
    EXPECT_FALSE(cddb::ParseDiscRecord(Fixture("query_202.txt")));
    EXPECT_FALSE(cddb::ParseDiscRecord("401 No such CD entry in database.\r\n"));
    // Of the lines T, =, a blank one, TTITLE0 without '=', TTITLE0= and TTITLE=x, only TTITLE0=
    // names a track, so one empty title results. The closing '.' needs no line break after it.
    const auto record = cddb::ParseDiscRecord("210 rock 1 x\nT\n=\n\r\nTTITLE0\nTTITLE0=\nTTITLE=x\n.");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->trackTitles, Titles{""});
}

TEST(CddbAnswers, TextsAreUtf8OrElseReadAsWindows1252) {
    // Bytes that are valid UTF-8 are kept as they are; a value that is not, as with \xE9 and \x80,
    // is read as Windows-1252, giving é and €.
    const auto record = cddb::ParseDiscRecord("210 misc 1 x\nTTITLE0=Caf\xC3\xA9\nTTITLE1=Caf\xE9 \x80\n.\n");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->trackTitles, (Titles{"Caf\u00e9", "Caf\u00e9 \u20ac"}));
    // Query matches are decoded the same way, with \xF6 here giving ö.
    const auto query = cddb::ParseQueryReply("200 misc 1 K\xF6nig / Lieder\r\n");
    ASSERT_TRUE(query);
    ASSERT_EQ(query->matches.size(), 1u);
    EXPECT_EQ(query->matches[0].artist, "K\u00f6nig");
}

// A key's value is decoded once its lines are joined, so a character or an
// escape that a line break split in two is read whole.
struct SplitCase {
    const char* name;
    const char* lines;
    const char* title;
};

class SplitValues : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitValues, AreDecodedWhole) {
    const auto record = cddb::ParseDiscRecord(std::string("210 misc 1 x\r\n") + GetParam().lines + ".\r\n");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->trackTitles.size(), 1u);
    EXPECT_EQ(record->trackTitles[0], GetParam().title);
}

// The cases are a UTF-8 é split between its two bytes, Windows-1252 bytes on both lines, and an
// escape whose backslash ends one line and whose n starts the next. That joined \n comes out as a
// blank in the title.
INSTANTIATE_TEST_SUITE_P(
    Records, SplitValues,
    ::testing::Values(SplitCase{"Utf8Character", "TTITLE0=Caf\xC3\r\nTTITLE0=\xA9 au lait\r\n", "Caf\u00e9 au lait"},
                      SplitCase{"Windows1252Text", "TTITLE0=Caf\xE9\r\nTTITLE0= \x80\r\n", "Caf\u00e9 \u20ac"},
                      SplitCase{"Escape", "TTITLE0=back\\\r\nTTITLE0=nslash\r\n", "back slash"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CddbAnswers, ADiscTitleSplitAcrossLinesIsDecodedWhole) {
    // The disc title is also joined before it is decoded, so \xC3 and \xB6 on two lines make ö.
    const auto record = cddb::ParseDiscRecord("210 misc 1 x\nDTITLE=K\xC3\nDTITLE=\xB6nig / Lieder\n.\n");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->discTitle, "K\u00f6nig / Lieder");
}

// A list of matches or a record whose closing "." never came was cut short:
// it is no answer, not a complete one.
TEST(CddbAnswers, AnAnswerCutShortBeforeItsClosingLineIsNone) {
    // Lists without the closing '.', one cut mid-line, and one whose only line is '..' are all
    // none. So is a record cut mid-line, one lacking its '.', and a bare status line.
    for (const char* reply : {"211 Found inexact matches\r\njazz 920ef00b Quartet / Live\r\n",
                              "210 Found exact matches\r\njazz 920ef00b Quartet / Live\r\nrock 920ef00b Ot",
                              "211 Found inexact matches\r\n", "211 Found inexact matches\r\n..\r\n"})
        EXPECT_FALSE(cddb::ParseQueryReply(reply)) << reply;
    for (const char* reply : {"210 jazz 920ef00b entry follows\r\nDTITLE=Quartet / Live\r\nTTITLE0=Fir",
                              "210 jazz 920ef00b entry follows\r\nDTITLE=Quartet / Live\r\nTTITLE0=First\r\n",
                              "210 jazz 920ef00b entry follows\r\n"})
        EXPECT_FALSE(cddb::ParseDiscRecord(reply)) << reply;
}

TEST(CddbAnswers, AnEmptyListOfMatchesIsAnAnswerAndAListOfNoMatchesIsNone) {
    // A list closed at once by '.' is an answer with no matches, whether its lines end in CR LF or
    // a bare LF.
    for (const char* reply : {"211 Found inexact matches\r\n.\r\n", "210 Found exact matches\n.\n"}) {
        const auto answer = cddb::ParseQueryReply(reply);
        ASSERT_TRUE(answer) << reply;
        EXPECT_TRUE(answer->matches.empty()) << reply;
    }
    // Lines with fewer fields than a match needs make the whole answer none instead of being
    // skipped.
    EXPECT_FALSE(cddb::ParseQueryReply("211 Found inexact matches\r\njazz\r\nrock 920ef00b\r\n.\r\n"));
}

TEST(CddbAnswers, TheSiteListKeepsAtMostEightSitesWithAUsablePort) {
    // The fixture's order is kept and the list stops at eight. Each site's port, path and
    // description are read into its entry, with '-' kept as it stands in the path field.
    const auto sites = cddb::ParseSites(Fixture("sites_210.txt"));
    ASSERT_TRUE(sites);
    ASSERT_EQ(sites->size(), 8u);
    EXPECT_EQ((*sites)[0], (cddb::Site{"www.gnudb.org", true, 80, "/~cddb/cddb.cgi", "Web site"}));
    EXPECT_EQ((*sites)[2], (cddb::Site{"gnudb.gnudb.org", false, 8880, "-", "Random server"}));
    EXPECT_EQ((*sites)[3], (cddb::Site{"mirror1.example.org", true, 8080, "/cgi-bin/cddb.cgi", "Mirror one"}));
    EXPECT_EQ((*sites)[5].name, "mirror3.example.org");
    EXPECT_EQ((*sites)[7].name, "mirror5.example.org");
    EXPECT_FALSE(cddb::ParseSites("500 Command syntax error\r\n"));
}

TEST(CddbAnswers, LinesAreCountedWithABound) {
    std::string reply;
    // kMaxReplyLines + 10 lines give exactly kMaxReplyLines, and CR LF, a bare LF or a last line
    // without a break each end one line.
    for (size_t i = 0; i < cddb::kMaxReplyLines + 10; ++i) reply += "x\n";
    EXPECT_EQ(cddb::ReplyLines(reply).size(), cddb::kMaxReplyLines);
    EXPECT_EQ(cddb::ReplyLines("a\r\nb\nc"), (std::vector<std::string_view>{"a", "b", "c"}));
}

}  // namespace
