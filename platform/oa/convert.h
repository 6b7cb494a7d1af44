// Conversions between values and text under the locale in force
// (CurrentLocale()), one implementation each for the whole system:
// settings.xml, the log, the windows and the NMEA classes all use these.
// A text that is not a value of the asked type raises ComError 13
// ("Type mismatch"); a value out of the target's range raises 6 ("Overflow").
#pragma once

#include "platform/oa/com_error.h"
#include "platform/oa/date.h"
#include "platform/oa/variant.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace oa {

// The standard description of a run-time error number ("Overflow", "Type mismatch", ...).
std::string_view ErrorDescription(long number);
// Throws ComError(number, source, ErrorDescription(number)).
[[noreturn]] void RaiseError(long number, std::string source);

// Nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double x);

namespace detail {
std::string CStrOf(const Variant& value);
double CDblOf(const Variant& value);
Date CDateOf(const Variant& value);
bool CBoolOf(const Variant& value);
int16_t CIntOf(const Variant& value);
int32_t CLngOf(const Variant& value);
}  // namespace detail

// Value to text. Doubles: at most 15 significant digits (singles 7), the
// locale's decimal separator, no grouping, exponent form ("1E+20") beyond that.
// Dates: short date, a blank and the long time; the date alone at midnight;
// the time alone when the date part is 0. Booleans: "True" and "False".
std::string CStr(double value);
std::string CStr(float value);
std::string CStr(Date value);
std::string CStr(bool value);
std::string CStr(int value);
std::string CStr(long value);
std::string CStr(long long value);
inline std::string CStr(std::string_view text) { return std::string(text); }
inline std::string CStr(const char* text) { return std::string(text ? text : ""); }

// Text to value, under the locale; blanks around the text are ignored.
// CDbl: optional sign, digits with the locale's thousands separators, the
// locale's decimal separator, an optional exponent (E or D).
double CDbl(std::string_view text);
// CDate: the locale's short date (any of "/", "-", "." between its parts; a
// first part of three or four digits reads year-month-day), a month name in
// place of the month number (day names are passed over), a time "h:mm[:ss]"
// with an optional AM/PM text or an hour alone with its AM/PM text ("7 am",
// "10pm"), or a date and a time. Two-digit years mean 1930 to 2029. A date
// needs all three parts; a separator stands between two of them ("-1:00" is
// no time).
Date CDate(std::string_view text);
// A number as a date; raises 6 outside the valid dates.
Date CDate(double value);
// CBool: a number (true when not 0) or "True"/"False" in any case.
bool CBool(std::string_view text);
// CInt / CLng: the number rounded half to even; 16-bit and 32-bit.
int16_t CInt(double value);
int16_t CInt(std::string_view text);
int32_t CLng(double value);
int32_t CLng(std::string_view text);

// The same conversions of a Variant (what Invoke passes): Empty reads as 0,
// "" or false, Null raises 94, an object or error value raises 13, a string
// goes through the text conversion. Only a Variant argument picks these.
template <std::same_as<Variant> V> std::string CStr(const V& v) { return detail::CStrOf(v); }
template <std::same_as<Variant> V> double CDbl(const V& v) { return detail::CDblOf(v); }
template <std::same_as<Variant> V> Date CDate(const V& v) { return detail::CDateOf(v); }
template <std::same_as<Variant> V> bool CBool(const V& v) { return detail::CBoolOf(v); }
template <std::same_as<Variant> V> int16_t CInt(const V& v) { return detail::CIntOf(v); }
template <std::same_as<Variant> V> int32_t CLng(const V& v) { return detail::CLngOf(v); }

// The leading-number rule: the number the start of the text spells, with
// blanks, tabs and line feeds ignored wherever they stand ("1 5" is 15): an
// optional sign, then digits with "." as the decimal point whatever the locale
// and an optional exponent, or "&H" and hexadecimal or "&O" and octal digits
// ("&H10" is 16); reading stops at the first character that cannot continue
// the number, and a text that starts with no number is 0.
// Raises 6 only for a number too large for a double.
double Val(std::string_view text);

enum DateFormat {
    vbGeneralDate = 0,
    vbLongDate = 1,
    vbShortDate = 2,
    vbLongTime = 3,
    vbShortTime = 4,  // "HH:mm", 24-hour
};
// Raises 5 for a format outside 0..4.
std::string FormatDateTime(Date value, int format = vbGeneralDate);

// A Variant holding a date.
inline Variant ToVariant(Date d) { return Variant::FromDate(d.Value()); }

}  // namespace oa
