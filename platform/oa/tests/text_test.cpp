#include "platform/oa/text.h"

#include <gtest/gtest.h>

#include <string>

namespace oa {
namespace {

TEST(Windows1252, BytesBecomeTheirCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc"},
        {"caf\xE9", "caf\u00e9"},
        {"\x80 5", "\u20ac 5"},
        {"\x93quoted\x94", "\u201cquoted\u201d"},
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008d\u008f\u0090\u009d"},
        {"\xFF", "\u00ff"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [bytes, utf8] : cases) {
        EXPECT_EQ(FromWindows1252(bytes), utf8);
        EXPECT_EQ(ToWindows1252(utf8), bytes);
    }
}

TEST(Windows1252, EveryByteIsOneCharacterAndComesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = FromWindows1252(all);
    EXPECT_EQ(CharCount(utf8), 256u);
    EXPECT_EQ(ToWindows1252(utf8), all);
}

TEST(Windows1252, CharactersOutsideTheCodePageAndMalformedBytesBecomeQuestionMarks) {
    const std::pair<std::string, std::string> cases[] = {
        {"\u65e5\u672c", "??"},            // not in the code page
        {"\U0001F514 bell", "? bell"},     // four-byte character
        {"\xC3", "?"},                     // cut short
        {"\xC3(", "?("},                   // bad continuation
        {"\xC0\xAF", "??"},                // overlong form
        {"\xED\xA0\x80", "???"},           // surrogate
        {"\xFF", "?"},
    };
    for (const auto& [utf8, bytes] : cases) EXPECT_EQ(ToWindows1252(utf8), bytes) << utf8;
}

TEST(CharCount, CountsCharactersNotBytes) {
    const std::pair<std::string, size_t> cases[] = {
        {"", 0}, {"abc", 3}, {"caf\u00e9 \u20ac", 6}, {"\U0001F514", 1}, {"\xC3(", 2}, {"\xFF\xFE", 2},
    };
    for (const auto& [text, count] : cases) EXPECT_EQ(CharCount(text), count) << text;
}

// Every character comes back whole, beyond the first plane too; each byte of
// a malformed sequence stands for one U+FFFD.
TEST(CodePoints, CharactersComeBackAndMalformedBytesBecomeReplacements) {
    const std::pair<std::string, std::u32string> cases[] = {
        {"", U""},
        {"caf\u00e9 \u20ac \u2013 \u041e\u0434\u0430 \U0001F514", U"caf\u00e9 \u20ac \u2013 \u041e\u0434\u0430 \U0001F514"},
        {"\xC3(", U"\uFFFD("},
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x9F\x94", U"\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& [utf8, points] : cases) {
        EXPECT_EQ(ToCodePoints(utf8), points) << utf8;
        if (points.find(U'\uFFFD') != std::u32string::npos) continue;
        std::string back;
        for (char32_t c : points) AppendUtf8(back, c);
        EXPECT_EQ(back, utf8);
    }
}

}  // namespace
}  // namespace oa
