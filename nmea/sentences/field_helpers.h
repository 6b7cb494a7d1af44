// The text work of every sentence class: checksum test, trimming, and reading
// field texts as numbers, positions, dates and times of day.
//
// Each helper takes the name of the calling class so that a failure names it in
// its source ("RMC.FormatTime"). Failures are oa::ComError with the number of
// the run-time error (5, 6, 9, 13) and a description that carries one
// " At Line: n." tail per member it passed through.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/oa/com_error.h"

namespace nmea {

// Base of the library's own error numbers (hexadecimal 80040000).
inline constexpr long kErrorBase = -2147221504L;
inline constexpr long kErrPopulate = kErrorBase + 1000;     // any failure of Populate
inline constexpr long kErrBadChecksum = kErrorBase + 1001;  // raised by the checksum step
inline constexpr long kBadChecksumNumber = 1001;            // what a caller sees for it

inline constexpr std::string_view kPopulateFailed =
    "Unable to populate the object from the sentence.";
inline constexpr std::string_view kBadChecksumText =
    "Unable to populate the object from the sentence. Bad Checksum.";

// The member protocol: the caught failure raised again under "cls.member", a
// negative number with the base taken off, and " At Line: step." appended.
[[noreturn]] void RaiseAgain(const oa::ComError& failure, std::string_view cls,
                             std::string_view member, int step);

// The number rule: optional blanks, an optional sign, digits with at most one
// ".", an optional exponent, optional blanks. "." is the decimal point on every
// system. No value for any other text, the empty text included. A number
// beyond what a double holds (400 digits, "1e999") is error 6, overflow.
std::optional<double> ReadNumber(std::string_view text);

// The number rule's value, or 0 for a text that is no number.
double FormatNumber(std::string_view text);

// Hexadecimal digits (either case) read as an unsigned number; error 13 for the
// empty text or any other character.
int32_t HexToLong(std::string_view text, std::string_view cls);

// True when the sentence may be parsed. Sets checksum to the matched value or
// -1 after a mismatch; leaves it alone when the text has no "*".
bool ValidateChecksum(std::string_view sentence, std::string_view cls, int32_t& checksum);

// The text before the first "*", or the text without its line end.
std::string_view SentenceTrim(std::string_view sentence, std::string_view cls);

// A value field joined with its hemisphere letter ("4916.45N") as signed
// decimal degrees, south and west negative; 0 for the empty text.
double FormatPosition(std::string_view text, std::string_view cls);

// The year a two-digit year stands for: the one among the hundred years that
// begin fifty years before `buildYear`. So the years of receivers whose GPS week
// count rolled over back (up to two rollovers, nearly 40 years) read as the past
// they stand for, and the years to come read as this century's and the next's.
int FullYear(int twoDigits, int buildYear);

// ddmmyy as an automation date at midnight; the year by FullYear of the
// program's build year.
double FormatDate(std::string_view text, std::string_view cls);

// hhmmss, any fraction dropped, as a time of day on day 0.
double FormatTime(std::string_view text, std::string_view cls);

// Characters of a UTF-8 text from a 1-based character position, at most
// `count` of them; fewer when the text ends sooner.
std::string_view Mid(std::string_view text, size_t start,
                     size_t count = std::string_view::npos);

// ASCII letter-case folding for the field comparisons that ignore case.
bool EqualsIgnoringCase(std::string_view text, std::string_view upper);

}  // namespace nmea
