#include <gtest/gtest.h>

#include "nmea/sentences/rmc.h"
#include "nmea/sentences/tests/sentence_test_support.h"

namespace nmea {
namespace {

using testing::ExpectBadChecksum;
using testing::ExpectGenericFailure;
using testing::Populate;

class RMCTest : public testing::SentenceTest {};

const std::string kWorkedExample =
    "$GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W*66\r";
// 15 July 2005 17:45:12
constexpr double kFixTime = 38548 + (17 * 3600 + 45 * 60 + 12) / 86400.0;

TEST_F(RMCTest, WorkedExample) {
    RMC s;
    Populate(s, kWorkedExample);
    EXPECT_EQ(s.Checksum(), 102);
    EXPECT_EQ(s.TalkerID(), "GP");
    EXPECT_EQ(s.TalkerDescription(), "Global Positioning System (GPS)");
    EXPECT_EQ(s.TypeID(), "RMC");
    EXPECT_FALSE(s.NavigationWarning());
    EXPECT_NEAR(s.Latitude(), 52.520833333333333, 1e-12);
    EXPECT_DOUBLE_EQ(s.Longitude(), 13.375);
    EXPECT_DOUBLE_EQ(s.Speed(), 12.5);
    EXPECT_DOUBLE_EQ(s.TrackMadeGood(), 270);
    EXPECT_DOUBLE_EQ(s.DateTime(), kFixTime);
    EXPECT_NEAR(s.DateTime(), 38548.7397222, 1e-7);
    EXPECT_DOUBLE_EQ(s.MagneticVariation(), -2.4);
    EXPECT_FALSE(s.IsProprietry());
    EXPECT_EQ(s.GetType(), "RMC");
    EXPECT_EQ(s.ToString(), kWorkedExample);
}

struct RMCCase {
    const char* name;
    std::string text;
    bool warning;
    double latitude, speed, date_time, variation;
};

TEST_F(RMCTest, ReadsStatusVariationAndVoidFixes) {
    const RMCCase cases[] = {
        {"variation w", "$GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,w*46",
         false, 52.520833333333333, 12.5, kFixTime, -2.4},
        {"variation E", "$GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,E*74",
         false, 52.520833333333333, 12.5, kFixTime, 2.4},
        {"variation S", "$GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,S",
         false, 52.520833333333333, 12.5, kFixTime, -2.4},
        {"status v", "$GPRMC,174512,v,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,E",
         true, 52.520833333333333, 12.5, kFixTime, 2.4},
        {"status empty", "$GPRMC,174512,,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,E",
         false, 52.520833333333333, 12.5, kFixTime, 2.4},
        {"void fix with time and date", "$GPRMC,174512.00,V,,,,,,,150705,,*1D", true, 0, 0,
         kFixTime, 0},
        {"later editions' fields ignored",
         "$GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W,A,S", false,
         52.520833333333333, 12.5, kFixTime, -2.4},
        {"no checksum, line end", "$GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W\r\n",
         false, 52.520833333333333, 12.5, kFixTime, -2.4},
    };
    for (const RMCCase& c : cases) {
        RMC s;
        Populate(s, c.text);
        EXPECT_EQ(s.NavigationWarning(), c.warning) << c.name;
        EXPECT_NEAR(s.Latitude(), c.latitude, 1e-12) << c.name;
        EXPECT_DOUBLE_EQ(s.Speed(), c.speed) << c.name;
        EXPECT_DOUBLE_EQ(s.DateTime(), c.date_time) << c.name;
        EXPECT_DOUBLE_EQ(s.MagneticVariation(), c.variation) << c.name;
    }
    RMC no_checksum;
    Populate(no_checksum, cases[7].text);
    EXPECT_EQ(no_checksum.Checksum(), 0);
}

TEST_F(RMCTest, FailuresOfTheFieldMapKeepWhatWasSetBefore) {
    struct Case {
        const char* name;
        std::string text;
        double track;  // set before the failing step
    };
    const Case cases[] = {
        {"date empty", "$GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,,002.4,W", 270},
        {"time empty", "$GPRMC,,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W", 270},
        {"no such date", "$GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,310205,002.4,W",
         270},
        {"hemisphere without value", "$GPRMC,174512,A,,N,01322.500,E,012.5,270.0,150705,,", 0},
        // Numbers beyond a double's range fail as overflow, never as infinity.
        {"a latitude of 400 digits", "$GPRMC,174512,A," + std::string(400, '5') + ".250,N,01322.500,E,012.5,270.0,150705,,",
         0},
    };
    for (const Case& c : cases) {
        RMC s;
        ExpectGenericFailure(s, c.text);
        EXPECT_DOUBLE_EQ(s.TrackMadeGood(), c.track) << c.name;
        EXPECT_EQ(s.DateTime(), 0) << c.name;
        EXPECT_FALSE(s.IsProprietry()) << c.name;
    }
    RMC fast;
    ExpectGenericFailure(fast, "$GPRMC,174512,A,5231.250,N,01322.500,E," + std::string(400, '9') + ",270.0,150705,,");
    EXPECT_EQ(fast.Speed(), 0);
    RMC s;
    ExpectGenericFailure(s, "$GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4*1D");
    EXPECT_DOUBLE_EQ(s.MagneticVariation(), 2.4);
    EXPECT_DOUBLE_EQ(s.DateTime(), kFixTime);
}

TEST_F(RMCTest, BadChecksumReportsStep590) {
    RMC s;
    ExpectBadChecksum(
        s, "$GPRMC,174512,A,5231.250,N,01322.500,E,012.5,270.0,150705,002.4,W*67\r", 590);
    EXPECT_EQ(s.DateTime(), 0);
    EXPECT_EQ(s.TypeID(), "");
}

TEST_F(RMCTest, EmptyTextSetsOnlyTextAndIsProprietry) {
    RMC s;
    Populate(s, kWorkedExample);
    Populate(s, "");
    EXPECT_EQ(s.ToString(), "");
    EXPECT_FALSE(s.IsProprietry());
    EXPECT_DOUBLE_EQ(s.DateTime(), kFixTime);
}

}  // namespace
}  // namespace nmea
