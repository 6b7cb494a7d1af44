#include "platform/oa/convert.h"
#include "platform/oa/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

namespace oa {
namespace {

// Pins a locale for one test and goes back to en-US after it.
class WithLocale : public testing::Test {
protected:
    void TearDown() override { SetLocale("en_US"); }
};

long ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ComError& e) {
        return e.Number();
    }
    return 0;
}

Date At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateSerial(y, mo, d) + TimeSerial(h, mi, s).Value();
}

// ---- text forms of dates ----

struct DateTextCase {
    const char* locale;
    Date value;
    const char* general;
    const char* longDate;
    const char* shortDate;
    const char* longTime;
    const char* shortTime;
};

const DateTextCase kDateTexts[] = {
    {"en_US", At(2024, 2, 29, 13, 5, 9), "2/29/2024 1:05:09 PM", "Thursday, February 29, 2024", "2/29/2024",
     "1:05:09 PM", "13:05"},
    {"en_US", At(2024, 12, 1), "12/1/2024", "Sunday, December 1, 2024", "12/1/2024", "12:00:00 AM", "00:00"},
    {"en_US", Date(0.75), "6:00:00 PM", "Saturday, December 30, 1899", "12/30/1899", "6:00:00 PM", "18:00"},
    {"en_US", Date(0), "12:00:00 AM", "Saturday, December 30, 1899", "12/30/1899", "12:00:00 AM", "00:00"},
    {"en_US", Date(-1.25), "12/29/1899 6:00:00 AM", "Friday, December 29, 1899", "12/29/1899", "6:00:00 AM",
     "06:00"},
    {"en_US", At(100, 1, 1, 12, 0, 0), "1/1/0100 12:00:00 PM", "Friday, January 1, 0100", "1/1/0100",
     "12:00:00 PM", "12:00"},
    {"de_DE", At(2024, 2, 29, 13, 5, 9), "29.02.2024 13:05:09", "Donnerstag, 29. Februar 2024", "29.02.2024",
     "13:05:09", "13:05"},
    {"de_DE", At(2024, 3, 1), "01.03.2024", "Freitag, 1. M\u00e4rz 2024", "01.03.2024", "00:00:00", "00:00"},
    {"de_DE", Date(0.75), "18:00:00", "Samstag, 30. Dezember 1899", "30.12.1899", "18:00:00", "18:00"},
    {"en_GB", At(2024, 2, 29, 13, 5, 9), "29/02/2024 13:05:09", "29 February 2024", "29/02/2024", "13:05:09",
     "13:05"},
    {"fr_FR", At(2024, 2, 29, 13, 5, 9), "29/02/2024 13:05:09", "jeudi 29 f\u00e9vrier 2024", "29/02/2024",
     "13:05:09", "13:05"},
    {"nl_NL", At(2024, 2, 29, 13, 5, 9), "29-2-2024 13:05:09", "donderdag 29 februari 2024", "29-2-2024",
     "13:05:09", "13:05"},
};

class DateTexts : public WithLocale, public testing::WithParamInterface<DateTextCase> {};

TEST_P(DateTexts, WriteEachFormAndReadItBack) {
    const DateTextCase& c = GetParam();
    SetLocale(c.locale);
    EXPECT_EQ(CStr(c.value), c.general);
    EXPECT_EQ(FormatDateTime(c.value, vbGeneralDate), c.general);
    EXPECT_EQ(FormatDateTime(c.value, vbLongDate), c.longDate);
    EXPECT_EQ(FormatDateTime(c.value, vbShortDate), c.shortDate);
    EXPECT_EQ(FormatDateTime(c.value, vbLongTime), c.longTime);
    EXPECT_EQ(FormatDateTime(c.value, vbShortTime), c.shortTime);

    EXPECT_DOUBLE_EQ(CDate(c.general).Value(), c.value.Value());
    EXPECT_DOUBLE_EQ(CDate(c.longDate).Value(), DateOnly(c.value).Value());
    EXPECT_DOUBLE_EQ(CDate(c.shortDate).Value(), DateOnly(c.value).Value());
    EXPECT_DOUBLE_EQ(CDate(c.longTime).Value(), TimeOnly(c.value).Value());
}

INSTANTIATE_TEST_SUITE_P(Table, DateTexts, testing::ValuesIn(kDateTexts));

TEST_F(WithLocale, FormatDateTimeRejectsAnUnknownFormat) {
    EXPECT_EQ(ErrorOf([] { FormatDateTime(Date(1), 5); }), kErrInvalidProcedureCall);
}

struct ReadDateCase {
    const char* locale;
    const char* text;
    Date expected;
};

const ReadDateCase kReadDates[] = {
    {"en_US", " 2/29/2024 ", At(2024, 2, 29)},
    {"en_US", "02-29-2024 13:05", At(2024, 2, 29, 13, 5)},
    {"en_US", "2024-02-29 13:05:09", At(2024, 2, 29, 13, 5, 9)},
    {"en_US", "Feb 29, 2024", At(2024, 2, 29)},
    {"en_US", "29 february 2024 1:05 pm", At(2024, 2, 29, 13, 5)},
    {"en_US", "12:30 AM", TimeSerial(0, 30, 0)},
    {"en_US", "12:30 PM", TimeSerial(12, 30, 0)},
    {"en_US", "10 pm", TimeSerial(22, 0, 0)},
    {"en_US", "10pm", TimeSerial(22, 0, 0)},
    {"en_US", " 7 AM ", TimeSerial(7, 0, 0)},
    {"en_US", "12am", TimeSerial(0, 0, 0)},
    {"en_US", "2/29/2024 7 pm", At(2024, 2, 29, 19)},
    {"en_US", "1/1/29", At(2029, 1, 1)},
    {"en_US", "1/1/30", At(1930, 1, 1)},
    {"de_DE", "29.2.2024", At(2024, 2, 29)},
    {"de_DE", "1/3/2024", At(2024, 3, 1)},
    {"nl_NL", "1-3-2024 7:00:00", At(2024, 3, 1, 7)},
};

TEST_F(WithLocale, CDateReadsTheLocaleOrderAndTheCommonForms) {
    for (const ReadDateCase& c : kReadDates) {
        SetLocale(c.locale);
        EXPECT_DOUBLE_EQ(CDate(c.text).Value(), c.expected.Value()) << c.locale << " " << c.text;
    }
}

TEST_F(WithLocale, CDateRaisesTypeMismatchForTextThatIsNoDate) {
    const char* texts[] = {"",        "abc",        "2/30/2024", "13/1/2024",  "2/29/2023", "1/2",
                           "25:00",   "12:60",      "13:00 PM",  "12:00 PM PM", "PM 12:00", "1/2/3/4",
                           "1/1/10000", "12:00:00:00", "2024-02-29x", "45351",   "1.5",
                           "-1:00",   "- 1:00",     "1:00-",     "2/29/2024-1:00", "/2/29/2024", "-7 am",
                           "13 pm",   "100 am",     "7 am 8 pm"};
    for (const char* t : texts) EXPECT_EQ(ErrorOf([&] { CDate(t); }), kErrTypeMismatch) << t;
    SetLocale("de_DE");
    EXPECT_EQ(ErrorOf([] { CDate("2/29/2024"); }), kErrTypeMismatch);  // month 29
}

TEST_F(WithLocale, CDateOfANumberKeepsTheValueWithinTheValidDates) {
    EXPECT_DOUBLE_EQ(CDate(45351.5).Value(), 45351.5);
    EXPECT_EQ(ErrorOf([] { CDate(3e6); }), kErrOverflow);
    EXPECT_EQ(ErrorOf([] { CDate(std::numeric_limits<double>::quiet_NaN()); }), kErrOverflow);
}

// ---- numbers ----

struct NumberTextCase {
    const char* locale;
    double value;
    const char* text;
};

const NumberTextCase kNumberTexts[] = {
    {"en_US", 1.5, "1.5"},
    {"en_US", -0.25, "-0.25"},
    {"en_US", 0.1 + 0.2, "0.3"},
    {"en_US", 1.0 / 3, "0.333333333333333"},
    {"en_US", 123456789012345.0, "123456789012345"},
    {"en_US", 1234567.5, "1234567.5"},
    {"en_US", 1e20, "1E+20"},
    {"en_US", 1e-5, "1E-05"},
    {"en_US", -0.0, "0"},
    {"en_US", 100, "100"},
    {"de_DE", 1.5, "1,5"},
    {"de_DE", 1234567.5, "1234567,5"},
    {"de_DE", -2.5e-7, "-2,5E-07"},
    {"fr_FR", 0.75, "0,75"},
};

TEST_F(WithLocale, DoublesWriteAtMostFifteenDigitsAndReadBack) {
    for (const NumberTextCase& c : kNumberTexts) {
        SetLocale(c.locale);
        EXPECT_EQ(CStr(c.value), c.text) << c.locale << " " << c.value;
        EXPECT_DOUBLE_EQ(CDbl(c.text), CDbl(CStr(CDbl(c.text)))) << c.text;
    }
    SetLocale("en_US");
    EXPECT_EQ(CStr(1.1f), "1.1");  // a single keeps 7 digits
}

struct ReadNumberCase {
    const char* locale;
    const char* text;
    double expected;
};

const ReadNumberCase kReadNumbers[] = {
    {"en_US", "1.5", 1.5},         {"en_US", " -2.5e3 ", -2500},   {"en_US", "+7", 7},
    {"en_US", "1,234.5", 1234.5},  {"en_US", ".5", 0.5},           {"en_US", "5.", 5},
    {"en_US", "1D2", 100},         {"en_US", "1e-400", 0},          {"en_US", "0e999", 0},
    {"de_DE", "1,5", 1.5},         {"de_DE", "1.234,5", 1234.5},   {"de_DE", "1.5", 15},
    {"fr_FR", "1\u00a0234,5", 1234.5},
};

TEST_F(WithLocale, CDblReadsNumbersUnderTheLocale) {
    for (const ReadNumberCase& c : kReadNumbers) {
        SetLocale(c.locale);
        EXPECT_DOUBLE_EQ(CDbl(c.text), c.expected) << c.locale << " " << c.text;
    }
}

TEST_F(WithLocale, CDblRaisesForTextThatIsNoNumberAndForHugeNumbers) {
    for (const char* t : {"", " ", "abc", "12abc", "1.2.3", "1e", "1e+", "-", ",5", "1,", "1 2", "$5"})
        EXPECT_EQ(ErrorOf([&] { CDbl(t); }), kErrTypeMismatch) << t;
    EXPECT_EQ(ErrorOf([] { CDbl("1e999"); }), kErrOverflow);
    const ComError e = [] {
        try {
            CDbl("x");
        } catch (const ComError& err) {
            return err;
        }
        return ComError(0, "", "");
    }();
    EXPECT_EQ(e.Description(), "Type mismatch");
    EXPECT_EQ(e.Source(), "CDbl");
    SetLocale("de_DE");
    EXPECT_EQ(ErrorOf([] { CDbl("1,5.0"); }), kErrTypeMismatch);
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {{2.5, 2},  {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},
                                               {1.5, 2},  {2.4, 2},   {2.6, 3},   {-0.4, 0},  {1e16, 1e16}};
    for (const auto& [x, expected] : cases) EXPECT_DOUBLE_EQ(RoundHalfEven(x), expected) << x;
}

TEST_F(WithLocale, CIntAndCLngRoundHalfToEvenAndRaiseOutOfRange) {
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CInt(3.5), 4);
    EXPECT_EQ(CInt(-2.5), -2);
    EXPECT_EQ(CInt(32767.4), 32767);
    EXPECT_EQ(CInt(-32768.5), -32768);
    EXPECT_EQ(CInt("2.5"), 2);
    EXPECT_EQ(CInt(" 3.5 "), 4);
    EXPECT_EQ(CLng("2147483646.5"), 2147483646);
    EXPECT_EQ(CLng(-2147483648.0), std::numeric_limits<int32_t>::min());

    EXPECT_EQ(ErrorOf([] { CInt(32767.5); }), kErrOverflow);
    EXPECT_EQ(ErrorOf([] { CInt(40000); }), kErrOverflow);
    EXPECT_EQ(ErrorOf([] { CInt("40000"); }), kErrOverflow);
    EXPECT_EQ(ErrorOf([] { CInt(std::numeric_limits<double>::quiet_NaN()); }), kErrOverflow);
    EXPECT_EQ(ErrorOf([] { CLng(2147483647.5); }), kErrOverflow);
    EXPECT_EQ(ErrorOf([] { CInt("12abc"); }), kErrTypeMismatch);
    EXPECT_EQ(ErrorOf([] { CInt(""); }), kErrTypeMismatch);
    EXPECT_EQ(ErrorOf([] { CLng("12abc"); }), kErrTypeMismatch);

    SetLocale("de_DE");
    EXPECT_EQ(CInt("2,5"), 2);
    EXPECT_EQ(CInt("1.000"), 1000);
}

TEST_F(WithLocale, ValReadsTheLeadingNumberWithAPointWhateverTheLocale) {
    const std::pair<const char*, double> cases[] = {
        {"  12abc", 12}, {"abc", 0},     {"", 0},         {"1.5", 1.5},    {"1,5", 1},     {"-3.25x", -3.25},
        {"\t7", 7},      {".5", 0.5},    {"1e3", 1000},   {"1e", 1},       {"2E-2", 0.02}, {"1.5.6", 1.5},
        {"+4", 4},       {"- 4", -4},    {"4 5", 45},     {"-", 0},        {".", 0},       {"1e-999", 0},
        // Blanks, tabs and line feeds count nowhere; &H and &O read hexadecimal and octal.
        {"1 5", 15},     {" 1\t2\n3x", 123}, {"1 . 5", 1.5}, {"2 e 2", 200}, {"&H10", 16},   {"&hff", 255},
        {"&O17", 15},    {"&o8", 0},     {"& H 1 A", 26}, {"-&H10", -16},  {"&H", 0},      {"&X1", 0},
        {"&H1G2", 1},    {"&O777.5", 511},
    };
    for (const char* locale : {"en_US", "de_DE"}) {
        SetLocale(locale);
        for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(Val(text), expected) << locale << " " << text;
    }
    EXPECT_EQ(ErrorOf([] { Val("1e999"); }), kErrOverflow);
    EXPECT_EQ(ErrorOf([] { Val("&H" + std::string(300, 'F')); }), kErrOverflow);
    // The whole-number rule: the leading number rounded half to even.
    EXPECT_EQ(CInt(Val("1.5")), 2);
    EXPECT_EQ(CInt(Val("2.5 bits")), 2);
}

// ---- Booleans, integers, Variants ----

TEST_F(WithLocale, CBoolReadsNumbersAndTheWordsTrueAndFalse) {
    const std::pair<const char*, bool> cases[] = {{"True", true}, {"false", false}, {" TRUE ", true},
                                                  {"-1", true},   {"0", false},     {"2.5", true},
                                                  {"0.0", false}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(CBool(text), expected) << text;
    for (const char* t : {"", "yes", "Truex", "1a"}) EXPECT_EQ(ErrorOf([&] { CBool(t); }), kErrTypeMismatch) << t;
    SetLocale("de_DE");
    EXPECT_FALSE(CBool("0,0"));
    EXPECT_EQ(CStr(true), "True");
    EXPECT_EQ(CStr(false), "False");
}

TEST_F(WithLocale, IntegersWriteWithoutGrouping) {
    SetLocale("de_DE");
    EXPECT_EQ(CStr(-32768), "-32768");
    EXPECT_EQ(CStr(1234567L), "1234567");
    EXPECT_EQ(CStr(int16_t{42}), "42");
}

TEST_F(WithLocale, VariantsConvertByTheirType) {
    SetLocale("de_DE");
    EXPECT_EQ(CStr(Variant()), "");
    EXPECT_EQ(CStr(Variant(int16_t{5})), "5");
    EXPECT_EQ(CStr(Variant(int32_t{-70000})), "-70000");
    EXPECT_EQ(CStr(Variant(uint8_t{200})), "200");
    EXPECT_EQ(CStr(Variant(1.5)), "1,5");
    EXPECT_EQ(CStr(Variant(true)), "True");
    EXPECT_EQ(CStr(Variant("text")), "text");
    EXPECT_EQ(CStr(ToVariant(At(2024, 2, 29, 13, 5, 9))), "29.02.2024 13:05:09");

    EXPECT_DOUBLE_EQ(CDbl(Variant("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(CDbl(Variant(true)), -1);
    EXPECT_DOUBLE_EQ(CDbl(Variant()), 0);
    EXPECT_DOUBLE_EQ(CDbl(ToVariant(Date(2.25))), 2.25);
    EXPECT_EQ(CInt(Variant(2.5)), 2);
    EXPECT_EQ(CInt(Variant("3,5")), 4);
    EXPECT_EQ(CLng(Variant(int16_t{-7})), -7);
    EXPECT_FALSE(CBool(Variant(int32_t{0})));
    EXPECT_TRUE(CBool(Variant("True")));
    EXPECT_DOUBLE_EQ(CDate(Variant("29.02.2024")).Value(), At(2024, 2, 29).Value());
    EXPECT_DOUBLE_EQ(CDate(Variant(2.5)).Value(), 2.5);

    EXPECT_EQ(ErrorOf([] { CStr(Variant(NullValue{})); }), kErrInvalidUseOfNull);
    EXPECT_EQ(ErrorOf([] { CDbl(Variant(NullValue{})); }), kErrInvalidUseOfNull);
    EXPECT_EQ(ErrorOf([] { CDbl(Variant(DispatchPtr{})); }), kErrTypeMismatch);
    EXPECT_EQ(ErrorOf([] { CInt(Variant(ErrorValue{5})); }), kErrTypeMismatch);
    EXPECT_EQ(ErrorOf([] { CInt(Variant(int32_t{40000})); }), kErrOverflow);
    EXPECT_EQ(ErrorOf([] { CBool(Variant("abc")); }), kErrTypeMismatch);
}

// ---- the locale profile ----

TEST(Locale, NamesMapToKnownProfilesAndUnknownNamesToEnUs) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de_DE"}, {"en_GB@euro", "en_GB"}, {"nl-NL", "nl_NL"}, {"FR_fr.utf8", "fr_FR"},
        {"en_US", "en_US"},       {"C", "en_US"},          {"POSIX", "en_US"}, {"", "en_US"},
        {"xx_YY.UTF-8", "en_US"}, {"de", "en_US"},         {"de_DEX", "en_US"}, {"\xff\xfe", "en_US"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(LocaleFromName(name).name, expected) << name;
    const Locale& us = LocaleFromName("zz_ZZ");
    EXPECT_EQ(us.shortDate, "M/d/yyyy");
    EXPECT_EQ(us.decimal, ".");
    EXPECT_EQ(SetLocale("klingon").name, "en_US");
    EXPECT_EQ(CurrentLocale().name, "en_US");
    SetLocale("en_US");
}

TEST(Locale, EnvironmentChoosesByLcAllThenLcTimeThenLang) {
    struct Var {
        const char* name;
        std::string saved;
        bool had;
    } vars[] = {{"LC_ALL", "", false}, {"LC_TIME", "", false}, {"LANG", "", false}};
    for (Var& v : vars)
        if (const char* value = std::getenv(v.name)) v.saved = value, v.had = true;

    struct Case {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8", "de_DE"},
        {"", "fr_FR.UTF-8", "nl_NL.UTF-8", "fr_FR"},
        {nullptr, nullptr, "nl_NL.UTF-8", "nl_NL"},
        {nullptr, nullptr, "sv_SE.UTF-8", "en_US"},
        {nullptr, nullptr, nullptr, "en_US"},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.lcAll, c.lcTime, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) setenv(vars[i].name, values[i], 1);
            else unsetenv(vars[i].name);
        }
        EXPECT_EQ(LocaleFromEnvironment().name, c.expected);
    }
    for (const Var& v : vars) {
        if (v.had) setenv(v.name, v.saved.c_str(), 1);
        else unsetenv(v.name);
    }
}

}  // namespace
}  // namespace oa
