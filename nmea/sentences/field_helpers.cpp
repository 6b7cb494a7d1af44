#include "nmea/sentences/field_helpers.h"

#include "platform/oa/build_date.h"
#include "platform/oa/convert.h"
#include "platform/oa/date.h"
#include "platform/oa/text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include <locale.h>

namespace nmea {
namespace {

// Positions inside a sentence are 16-bit numbers; a "*" or a position text
// beyond these limits cannot be handled and is an overflow.
constexpr size_t kChecksumStarLimit = 16386;
constexpr size_t kTextPositionLimit = 32767;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// True when the character that starts at byte `offset` stands beyond the
// 1-based character position `limit`. Text is UTF-8, so characters are never
// more than bytes and are counted only when the bytes reach the limit.
bool BeyondPosition(std::string_view text, size_t offset, size_t limit) {
    return offset + 1 > limit && oa::CharCount(text.substr(0, offset)) + 1 > limit;
}

// The exclusive-or of the Windows-1252 codes of every character but the first,
// that is of the bytes the characters were received as.
int32_t ExclusiveOrAfterFirst(std::string_view text) {
    unsigned computed = 0;
    unsigned high_bits = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    for (size_t i = 1; i < text.size(); ++i) {
        const unsigned byte = static_cast<unsigned char>(text[i]);
        computed ^= byte;
        high_bits |= byte;
    }
    if (high_bits < 0x80) return static_cast<int32_t>(computed);
    const std::string bytes = oa::ToWindows1252(text);
    computed = 0;
    for (size_t i = 1; i < bytes.size(); ++i) computed ^= static_cast<unsigned char>(bytes[i]);
    return static_cast<int32_t>(computed);
}

char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads an unsigned decimal number whose form was already checked. The fast
// path covers every value a double holds; a value beyond that range falls back
// to the C library in the "C" locale, which gives infinity or zero as it should.
double ParseCheckedDecimal(std::string_view digits) {
    double value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc() && end == digits.data() + digits.size()) return value;
    static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    std::string copy(digits);
    return strtod_l(copy.c_str(), nullptr, c_locale);
}

// The three two-digit parts of a ddmmyy or hhmmss field: fewer than four
// characters is an invalid argument; a field shorter than six or longer than
// max_length, or a part that is not two digits, is a type mismatch.
std::array<int, 3> TwoDigitParts(std::string_view text, size_t max_length) {
    if (text.size() < 4) oa::RaiseError(oa::kErrInvalidProcedureCall, {});
    if (text.size() < 6 || text.size() > max_length) oa::RaiseError(oa::kErrTypeMismatch, {});
    std::array<int, 3> parts{};
    for (size_t i = 0; i < parts.size(); ++i) {
        const char tens = text[2 * i];
        const char ones = text[2 * i + 1];
        if (!IsDigit(tens) || !IsDigit(ones)) oa::RaiseError(oa::kErrTypeMismatch, {});
        parts[i] = (tens - '0') * 10 + (ones - '0');
    }
    return parts;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

void RaiseAgain(const oa::ComError& failure, std::string_view cls, std::string_view member,
                int step) {
    long number = failure.Number();
    if (number < 0) number = static_cast<long>(static_cast<int64_t>(number) - kErrorBase);
    std::string source(cls);
    source += '.';
    source += member;
    std::string description = failure.Description();
    description += " At Line: ";
    description += std::to_string(step);
    description += '.';
    throw oa::ComError(number, std::move(source), std::move(description));
}

std::optional<double> ReadNumber(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t start = i;
    size_t digits = 0;
    bool point = false;
    while (i < n && (IsDigit(text[i]) || (text[i] == '.' && !point))) {
        if (text[i] == '.') point = true; else ++digits;
        ++i;
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        size_t exponent_start = j;
        while (j < n && IsDigit(text[j])) ++j;
        if (j == exponent_start) return std::nullopt;
        i = j;
    }
    const size_t end = i;
    while (i < n && text[i] == ' ') ++i;
    if (i != n) return std::nullopt;
    // from_chars takes no "+" and reads "5." and ".5" as the rule does.
    double value = ParseCheckedDecimal(text.substr(start, end - start));
    // A value beyond what a double holds overflows, as a whole number out of range
    // does: no field hands on an infinite value.
    if (std::isinf(value)) oa::RaiseError(oa::kErrOverflow, {});
    return negative ? -value : value;
}

double FormatNumber(std::string_view text) { return ReadNumber(text).value_or(0.0); }

int32_t HexToLong(std::string_view text, std::string_view cls) {
    try {
        if (text.empty()) oa::RaiseError(oa::kErrTypeMismatch, {});
        uint64_t value = 0;
        for (char c : text) {
            int digit = HexDigitValue(c);
            if (digit < 0) oa::RaiseError(oa::kErrTypeMismatch, {});
            value = value * 16 + static_cast<uint64_t>(digit);
            if (value > 0xFFFFFFFFu) oa::RaiseError(oa::kErrOverflow, {});
        }
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    } catch (const oa::ComError& e) {
        RaiseAgain(e, cls, "HexToLong", 140);
    }
}

bool ValidateChecksum(std::string_view sentence, std::string_view cls, int32_t& checksum) {
    int step = 190;
    try {
        const size_t star = sentence.find('*');
        if (star != std::string_view::npos && BeyondPosition(sentence, star, kChecksumStarLimit)) {
            oa::RaiseError(oa::kErrOverflow, {});
        }
        step = 200;
        if (star == std::string_view::npos) {
            step = 430;
            return !sentence.empty();
        }
        step = 220;
        const std::string_view digits = sentence.substr(star + 1, 2);
        step = 230;
        if (star == 0) {
            step = 250;
            oa::RaiseError(oa::kErrSubscriptOutOfRange, {});
        }
        const int32_t computed = ExclusiveOrAfterFirst(sentence.substr(0, star));
        step = 330;
        if (computed == HexToLong(digits, cls)) {
            step = 350;
            checksum = computed;
            return true;
        }
        step = 380;
        checksum = -1;
        return false;
    } catch (const oa::ComError& e) {
        RaiseAgain(e, cls, "ValidateChecksum", step);
    }
}

std::string_view SentenceTrim(std::string_view sentence, std::string_view cls) {
    const size_t star = sentence.find('*');
    if (star != std::string_view::npos) {
        if (BeyondPosition(sentence, star, kTextPositionLimit)) {
            try {
                oa::RaiseError(oa::kErrOverflow, {});
            } catch (const oa::ComError& e) {
                RaiseAgain(e, cls, "SentenceTrim", 100);
            }
        }
        return sentence.substr(0, star);
    }
    while (!sentence.empty() && (sentence.back() == '\r' || sentence.back() == '\n')) {
        sentence.remove_suffix(1);
    }
    return sentence;
}

double FormatPosition(std::string_view text, std::string_view cls) {
    int step = 100;
    try {
        if (text.empty()) return 0;
        step = 110;
        if (text.size() > kTextPositionLimit && oa::CharCount(text) > kTextPositionLimit) {
            oa::RaiseError(oa::kErrOverflow, {});
        }
        step = 120;
        const char hemisphere = ToUpper(text.back());
        if (hemisphere == 'N' || hemisphere == 'S' || hemisphere == 'E' || hemisphere == 'W') {
            text.remove_suffix(1);
        }
        step = 130;
        const size_t point = text.find('.');
        if (point == std::string_view::npos || point < 2) {
            oa::RaiseError(oa::kErrInvalidProcedureCall, {});
        }
        step = 140;
        double degrees = FormatNumber(text.substr(0, point - 2));
        double minutes = FormatNumber(text.substr(point - 2));
        double result = degrees + minutes / 60;
        return (hemisphere == 'S' || hemisphere == 'W') ? -result : result;
    } catch (const oa::ComError& e) {
        RaiseAgain(e, cls, "FormatPosition", step);
    }
}

int FullYear(int twoDigits, int buildYear) {
    const int first = buildYear - 50;
    return first + ((twoDigits - first) % 100 + 100) % 100;
}

double FormatDate(std::string_view text, std::string_view cls) {
    int step = 100;
    try {
        // Only the six-character form ddmmyy is a date.
        const auto [day, month, year_digits] = TwoDigitParts(text, 6);
        step = 120;
        const int year = FullYear(year_digits, oa::kBuildYear);
        if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
            oa::RaiseError(oa::kErrTypeMismatch, {});
        }
        return oa::DateSerial(year, month, day).Value();
    } catch (const oa::ComError& e) {
        RaiseAgain(e, cls, "FormatDate", step);
    }
}

double FormatTime(std::string_view text, std::string_view cls) {
    int step = 100;
    try {
        // Whatever follows the seconds (a fraction) is dropped, not rounded.
        const auto [hours, minutes, seconds] =
            TwoDigitParts(text, std::string_view::npos);
        step = 120;
        if (hours > 23 || minutes > 59 || seconds > 59) oa::RaiseError(oa::kErrTypeMismatch, {});
        return (hours * 3600 + minutes * 60 + seconds) / 86400.0;
    } catch (const oa::ComError& e) {
        RaiseAgain(e, cls, "FormatTime", step);
    }
}

std::string_view Mid(std::string_view text, size_t start, size_t count) {
    if (IsAscii(text)) {
        return start - 1 < text.size() ? text.substr(start - 1, count) : std::string_view();
    }
    // Walks whole UTF-8 sequences; a byte that starts none counts as one character.
    auto next = [&](size_t pos) {
        const unsigned char lead = static_cast<unsigned char>(text[pos]);
        const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
        if (pos + length > text.size()) return pos + 1;
        for (size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return pos + 1;
        }
        return pos + length;
    };
    size_t begin = 0;
    for (size_t skipped = 1; skipped < start && begin < text.size(); ++skipped) begin = next(begin);
    size_t end = begin;
    for (size_t taken = 0; taken < count && end < text.size(); ++taken) end = next(end);
    return text.substr(begin, end - begin);
}

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (ToUpper(text[i]) != upper[i]) return false;
    }
    return true;
}

}  // namespace nmea
