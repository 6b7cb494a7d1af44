// The field helpers: the number rule, positions, dates, times, the checksum
// test and trimming, with the errors they raise.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "nmea/sentences/field_helpers.h"
#include "platform/oa/build_date.h"
#include "platform/oa/convert.h"
#include "platform/oa/date.h"
#include "platform/testing/cannot_run_here.h"

namespace nmea {
namespace {

// Runs fn and returns the error it raised; fails the test when it raised none.
template <class Fn>
oa::ComError ErrorOf(Fn fn) {
    try {
        fn();
    } catch (const oa::ComError& e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return oa::ComError(0, "", "");
}

struct NumberCase {
    const char* name;
    std::string text;
    std::optional<double> value;
};

TEST(NumberRule, ReadsDecimalNumbersAndNothingElse) {
    const NumberCase cases[] = {
        {"leading zero", "012.5", 12.5},
        {"negative", "-2.4", -2.4},
        {"negative half", "-12.5", -12.5},
        {"bearing", "099.3", 99.3},
        {"plus sign", "+7", 7.0},
        {"point first", ".5", 0.5},
        {"point last", "5.", 5.0},
        {"blanks around", "  42  ", 42.0},
        {"exponent", "1.5e3", 1500.0},
        {"exponent with sign", "25E-1", 2.5},
        {"empty", "", std::nullopt},
        {"letter", "A", std::nullopt},
        {"lone sign", "-", std::nullopt},
        {"lone point", ".", std::nullopt},
        {"blank field", "   ", std::nullopt},
        {"two points", "1.2.3", std::nullopt},
        {"exponent without digits", "1e", std::nullopt},
        {"comma decimal", "12,5", std::nullopt},
        {"hexadecimal", "&H1F", std::nullopt},
        {"trailing letter", "16.45X", std::nullopt},
        {"tab", "\t5", std::nullopt},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(ReadNumber(c.text), c.value) << c.name;
        EXPECT_EQ(FormatNumber(c.text), c.value.value_or(0.0)) << c.name;
    }
}

// A number beyond what a double holds overflows like a whole number out of
// range; one too small for it is zero.
TEST(NumberRule, NumbersBeyondTheRangeOverflowAndTinyOnesAreZero) {
    const std::string digits400(400, '9');
    for (const std::string& text : {std::string("1e999"), std::string("-1e999"), digits400, "-" + digits400,
                                    digits400 + ".5"}) {
        EXPECT_EQ(ErrorOf([&] { FormatNumber(text); }).Number(), oa::kErrOverflow) << text.substr(0, 12);
        EXPECT_EQ(ErrorOf([&] { ReadNumber(text); }).Number(), oa::kErrOverflow) << text.substr(0, 12);
    }
    EXPECT_EQ(FormatNumber("1e-999"), 0.0);
    // In a position the helper raises it with its own tail.
    const oa::ComError e = ErrorOf([&] { FormatPosition(digits400 + ".5N", "RMC"); });
    EXPECT_EQ(e.Number(), oa::kErrOverflow);
    EXPECT_EQ(e.Source(), "RMC.FormatPosition");
}

TEST(NumberRule, PointIsTheDecimalSeparatorWhateverTheLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) CANNOT_RUN_HERE("no German locale");
    EXPECT_EQ(FormatNumber("099.3"), 99.3);
    EXPECT_EQ(ErrorOf([] { FormatNumber("1e999"); }).Number(), oa::kErrOverflow);
    EXPECT_NEAR(FormatPosition("4916.45N", "GLL"), 49.274166666, 1e-9);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// On a machine without the German locale (hidden here: the C library looks for
// locales in an empty folder) the test above cannot run: with CI set it fails,
// elsewhere it is skipped, saying why either way.
TEST(NumberRule, WithoutTheGermanLocaleThePointTestFailsUnderCiAndIsSkippedElsewhere) {
    const ::testing::TemporaryFolder noLocales;
    const ::testing::ScopedEnv hidden("LOCPATH", noLocales.path().string());
    ::testing::ExpectFailsUnderCiAndSkipsElsewhere("NumberRule.PointIsTheDecimalSeparatorWhateverTheLocale",
                                                   "no German locale");
}

struct WholeCase {
    double value;
    std::optional<int32_t> whole16;  // nullopt: overflow
};

TEST(WholeNumbers, RoundHalfToEvenAndOverflowOutsideTheRange) {
    const WholeCase cases[] = {
        {2.5, 2},          {3.5, 4},        {-2.5, -2},      {1.4999, 1},
        {32767.0, 32767},  {32767.5, std::nullopt},  {-32768.0, -32768},
        {-32768.5, -32768}, {-32769.0, std::nullopt}, {40000.0, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const WholeCase& c : cases) {
        if (c.whole16) {
            EXPECT_EQ(oa::CInt(c.value), *c.whole16) << c.value;
        } else {
            try {
                oa::CInt(c.value);
                ADD_FAILURE() << c.value << " did not overflow";
            } catch (const oa::ComError& e) {
                EXPECT_EQ(e.Number(), oa::kErrOverflow);
            }
        }
    }
    EXPECT_EQ(oa::CLng(2147483647.0), 2147483647);
    EXPECT_THROW(oa::CLng(2147483647.5), oa::ComError);
    EXPECT_THROW(oa::CLng(1e300), oa::ComError);
}

struct PositionCase {
    const char* text;
    double degrees;
};

TEST(FormatPosition, ReadsDegreesAndMinutesWithTheHemisphere) {
    const PositionCase cases[] = {
        {"4916.45N", 49.274166666666667},  {"12311.12W", -123.18533333333333},
        {"4916.45s", -49.274166666666667}, {"16.45S", -0.27416666666666667},
        {"16.45s", -0.27416666666666667},  {"4916.45", 49.274166666666667},
        {"4916.45X", 49.0},                {"", 0.0},
        {"5231.2", 52.52},                 {"5231.250", 52.520833333333333},
        {"5231.2500", 52.520833333333333}, {"01322.500E", 13.375},
    };
    for (const PositionCase& c : cases) {
        EXPECT_NEAR(FormatPosition(c.text, "GLL"), c.degrees, 1e-12) << c.text;
    }
}

TEST(FormatPosition, FailsWithoutPointOrMinuteDigits) {
    for (const char* text : {"4916N", "N", "6.45N", "4916"}) {
        const oa::ComError e = ErrorOf([&] { FormatPosition(text, "RMB"); });
        EXPECT_EQ(e.Number(), oa::kErrInvalidProcedureCall) << text;
        EXPECT_EQ(e.Source(), "RMB.FormatPosition") << text;
    }
    const std::string too_long = std::string(32768, '1');
    EXPECT_EQ(ErrorOf([&] { FormatPosition(too_long, "RMC"); }).Number(), oa::kErrOverflow);
}

struct DateCase {
    const char* text;
    double date;  // -1: fails
    long error;
};

TEST(FormatDate, ReadsDayMonthYear) {
    const DateCase cases[] = {
        {"150705", 38548, 0},
        {"050705", 38538, 0},
        {"010100", 36526, 0},
        {"290200", 36585, 0},  // 2000 is a leap year
        {"310205", -1, oa::kErrTypeMismatch},
        {"290201", -1, oa::kErrTypeMismatch},
        {"001205", -1, oa::kErrTypeMismatch},
        {"151305", -1, oa::kErrTypeMismatch},
        {"15a705", -1, oa::kErrTypeMismatch},
        {"15070", -1, oa::kErrTypeMismatch},
        {"1507051", -1, oa::kErrTypeMismatch},
        {"150", -1, oa::kErrInvalidProcedureCall},
        {"", -1, oa::kErrInvalidProcedureCall},
    };
    for (const DateCase& c : cases) {
        if (c.date >= 0) {
            EXPECT_EQ(FormatDate(c.text, "RMC"), c.date) << c.text;
        } else {
            const oa::ComError e = ErrorOf([&] { FormatDate(c.text, "RMC"); });
            EXPECT_EQ(e.Number(), c.error) << c.text;
            EXPECT_EQ(e.Source(), "RMC.FormatDate") << c.text;
        }
    }
}

// Two-digit years fall in the hundred years from fifty years before the build
// year on: a week-rollover receiver's 22-08-99 is 1999, not 2099.
TEST(FormatDate, TwoDigitYearsAroundTheBuildYear) {
    struct Case {
        int twoDigits;
        int buildYear;
        int year;
    };
    const Case cases[] = {
        {99, 2026, 1999}, {80, 2026, 1980}, {76, 2026, 1976}, {75, 2026, 2075}, {26, 2026, 2026},
        {0, 2026, 2000},  {5, 2026, 2005},  {7, 2090, 2107},  {40, 2090, 2040}, {99, 2050, 2099},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FullYear(c.twoDigits, c.buildYear), c.year) << c.twoDigits << " built " << c.buildYear;

    // FormatDate reads the year around the build year of this program.
    const int built = oa::kBuildYear;
    char text[8];
    std::snprintf(text, sizeof text, "2208%02d", built % 100);
    EXPECT_EQ(FormatDate(text, "RMC"), oa::DateSerial(built, 8, 22).Value());
    std::snprintf(text, sizeof text, "2208%02d", (built + 50) % 100);
    EXPECT_EQ(FormatDate(text, "RMC"), oa::DateSerial(built - 50, 8, 22).Value());
    std::snprintf(text, sizeof text, "2208%02d", (built + 49) % 100);
    EXPECT_EQ(FormatDate(text, "RMC"), oa::DateSerial(built + 49, 8, 22).Value());
}

struct TimeCase {
    const char* text;
    int seconds;  // -1: fails
    long error;
};

TEST(FormatTime, ReadsTheTimeOfDayAndDropsTheFraction) {
    const TimeCase cases[] = {
        {"174512", 17 * 3600 + 45 * 60 + 12, 0},
        {"174512.75", 17 * 3600 + 45 * 60 + 12, 0},
        {"225444.50", 22 * 3600 + 54 * 60 + 44, 0},
        {"000000", 0, 0},
        {"235959", 86399, 0},
        {"250000", -1, oa::kErrTypeMismatch},
        {"126000", -1, oa::kErrTypeMismatch},
        {"125960", -1, oa::kErrTypeMismatch},  // no leap second
        {"12a519", -1, oa::kErrTypeMismatch},
        {"1235", -1, oa::kErrTypeMismatch},
        {"12351", -1, oa::kErrTypeMismatch},
        {"123", -1, oa::kErrInvalidProcedureCall},
        {"", -1, oa::kErrInvalidProcedureCall},
    };
    for (const TimeCase& c : cases) {
        if (c.seconds >= 0) {
            EXPECT_DOUBLE_EQ(FormatTime(c.text, "GGA"), c.seconds / 86400.0) << c.text;
        } else {
            const oa::ComError e = ErrorOf([&] { FormatTime(c.text, "GGA"); });
            EXPECT_EQ(e.Number(), c.error) << c.text;
            EXPECT_EQ(e.Source(), "GGA.FormatTime") << c.text;
        }
    }
    EXPECT_NEAR(FormatTime("235959", "GGA"), 0.99998842, 1e-8);
}

struct ChecksumCase {
    const char* name;
    std::string text;
    bool valid;
    int32_t checksum;  // after the call, starting from 7
};

TEST(ValidateChecksum, ComparesTheDigitsWithTheExclusiveOr) {
    const ChecksumCase cases[] = {
        {"matching", "$GPGLL,4916.45,N,12311.12,W,225444,A*31", true, 49},
        {"mismatch", "$GPGLL,4916.45,N,12311.12,W,225444,A*32", false, -1},
        {"no star", "$GPGLL,4916.45,N", true, 7},
        {"empty", "", false, 7},
        {"first character skipped", "XGPGLL,4916.45,N,12311.12,W,225444,A*31", true, 49},
        {"lower-case digits", "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39", true, 57},
        {"nothing between", "$*00", true, 0},
        {"first star counts", "$A*41*00", true, 0x41},
        {"line end after digits", "$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n", true, 49},
        // Characters count by the bytes they were received as: a degree sign
        // 0xB0 and a euro sign 0x80, held as UTF-8.
        {"received bytes above 127", "$PXXX,12\xC2\xB0" "C,\xE2\x82\xAC*78", true, 0x78},
    };
    for (const ChecksumCase& c : cases) {
        int32_t checksum = 7;
        EXPECT_EQ(ValidateChecksum(c.text, "NMEASentence", checksum), c.valid) << c.name;
        EXPECT_EQ(checksum, c.checksum) << c.name;
    }
    int32_t lower = 0, upper = 0;
    EXPECT_FALSE(ValidateChecksum("$A*3f", "GLL", lower));
    EXPECT_FALSE(ValidateChecksum("$A*3F", "GLL", upper));
    EXPECT_EQ(lower, upper);
    EXPECT_TRUE(ValidateChecksum("$?*3f", "GLL", lower));
    EXPECT_EQ(lower, 0x3F);
}

struct ChecksumErrorCase {
    const char* name;
    std::string text;
    long number;
    std::string description;
};

TEST(ValidateChecksum, RaisesWithOneTailPerMember) {
    const ChecksumErrorCase cases[] = {
        {"star last", "$GPZDA,201530.00,04,07,2002,00,00*", oa::kErrTypeMismatch,
         "Type mismatch At Line: 140. At Line: 330."},
        {"not hexadecimal", "$GPZDA*G1", oa::kErrTypeMismatch,
         "Type mismatch At Line: 140. At Line: 330."},
        {"star first", "*00", oa::kErrSubscriptOutOfRange,
         "Subscript out of range At Line: 250."},
        {"star beyond the limit", "$" + std::string(16385, 'A') + "*00", oa::kErrOverflow,
         "Overflow At Line: 190."},
    };
    for (const ChecksumErrorCase& c : cases) {
        int32_t checksum = 5;
        const oa::ComError e = ErrorOf([&] { ValidateChecksum(c.text, "NMEASentence", checksum); });
        EXPECT_EQ(e.Number(), c.number) << c.name;
        EXPECT_EQ(e.Source(), "NMEASentence.ValidateChecksum") << c.name;
        EXPECT_EQ(e.Description(), c.description) << c.name;
        EXPECT_EQ(checksum, 5) << c.name;
    }
    // One character less and the "*" is still within reach, also when its
    // characters take two bytes each.
    int32_t checksum = 0;
    EXPECT_NO_THROW(ValidateChecksum("$" + std::string(16384, 'A') + "*00", "GLL", checksum));
    std::string two_byte_characters = "$";
    for (int i = 0; i < 16384; ++i) two_byte_characters += "\xC3\xA9";
    EXPECT_TRUE(ValidateChecksum(two_byte_characters + "*00", "GLL", checksum));
}

TEST(ValidateChecksum, HexToLongFailsOnAnythingButHexDigits) {
    EXPECT_EQ(HexToLong("3f", "GLL"), 63);
    EXPECT_EQ(HexToLong("FF", "GLL"), 255);
    for (const char* text : {"", "G", " 1", "1\r"}) {
        const oa::ComError e = ErrorOf([&] { HexToLong(text, "GLL"); });
        EXPECT_EQ(e.Number(), oa::kErrTypeMismatch) << text;
        EXPECT_EQ(e.Source(), "GLL.HexToLong");
        EXPECT_EQ(e.Description(), "Type mismatch At Line: 140.");
    }
}

TEST(SentenceTrim, CutsTheChecksumSuffixOrTheLineEnd) {
    EXPECT_EQ(SentenceTrim("$GPGLL,4916.45,N*3B\r\n", "GLL"), "$GPGLL,4916.45,N");
    EXPECT_EQ(SentenceTrim("$GPGLL,4916.45,N\r", "GLL"), "$GPGLL,4916.45,N");
    EXPECT_EQ(SentenceTrim("$GPGLL,4916.45,N\r\n\r", "GLL"), "$GPGLL,4916.45,N");
    EXPECT_EQ(SentenceTrim("$A*1*2", "GLL"), "$A");
    EXPECT_EQ(SentenceTrim("", "GLL"), "");
    const std::string far_star = std::string(32767, 'A') + "*00";
    const oa::ComError e = ErrorOf([&] { SentenceTrim(far_star, "WPL"); });
    EXPECT_EQ(e.Number(), oa::kErrOverflow);
    EXPECT_EQ(e.Source(), "WPL.SentenceTrim");
}

TEST(RaiseAgain, TakesTheBaseOffNegativeNumbers) {
    const oa::ComError inner(kErrorBase + 1000, "x", "inner");
    const oa::ComError e = ErrorOf([&] { RaiseAgain(inner, "BOD", "TypeID", 20); });
    EXPECT_EQ(e.Number(), 1000);
    EXPECT_EQ(e.Source(), "BOD.TypeID");
    EXPECT_EQ(e.Description(), "inner At Line: 20.");
}

TEST(AutomationDates, CountDaysFromTheLastDaysOf1899) {
    EXPECT_EQ(oa::DateSerial(1899, 12, 30).Value(), 0);
    EXPECT_EQ(oa::DateSerial(1900, 1, 1).Value(), 2);
    EXPECT_EQ(oa::DateSerial(2005, 7, 15).Value(), 38548);
}

}  // namespace
}  // namespace nmea
