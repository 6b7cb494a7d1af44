#include "platform/oa/convert.h"

#include "platform/oa/locale.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace oa {

std::string_view ErrorDescription(long number) {
    switch (number) {
        case kErrInvalidProcedureCall: return "Invalid procedure call or argument";
        case kErrOverflow: return "Overflow";
        case kErrSubscriptOutOfRange: return "Subscript out of range";
        case kErrTypeMismatch: return "Type mismatch";
        case kErrInvalidUseOfNull: return "Invalid use of Null";
        default: return "Application-defined or object-defined error";
    }
}

void RaiseError(long number, std::string source) {
    throw ComError(number, std::move(source), std::string(ErrorDescription(number)));
}

double RoundHalfEven(double x) {
    const double r = std::round(x);  // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5) return 2 * std::round(x / 2);
    return r;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentMark(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A decimal number taken apart: sign, digits before and after the point, exponent.
struct DecimalText {
    bool negative = false;
    std::string intDigits;
    std::string fracDigits;
    bool expNegative = false;
    std::string_view expDigits;
};

// The double of a decimal text. Raises 6 when it is too large for a double;
// a value too small for one reads as 0.
double ToDouble(const DecimalText& t, const char* source) {
    size_t lead = t.intDigits.find_first_not_of('0');
    const std::string_view intPart =
        lead == std::string::npos ? std::string_view() : std::string_view(t.intDigits).substr(lead);
    const size_t fracLead = t.fracDigits.find_first_not_of('0');
    if (intPart.empty() && fracLead == std::string::npos) return 0;

    long long exponent = 0;
    for (char c : t.expDigits) {
        exponent = exponent * 10 + (c - '0');
        if (exponent > 100000) break;  // far beyond any double either way
    }
    if (t.expNegative) exponent = -exponent;
    // The decimal exponent of the leading significant digit, plus one.
    const long long magnitude =
        (intPart.empty() ? -static_cast<long long>(fracLead) : static_cast<long long>(intPart.size())) + exponent;
    if (magnitude > 400) RaiseError(kErrOverflow, source);
    if (magnitude < -400) return 0;

    std::string canonical(intPart.empty() ? "0" : intPart);
    canonical += '.';
    canonical += t.fracDigits;
    canonical += 'e';
    canonical += std::to_string(exponent);
    double value = 0;
    const auto [end, ec] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (ec == std::errc::result_out_of_range) {
        if (magnitude > 0) RaiseError(kErrOverflow, source);
        return 0;
    }
    return t.negative ? -value : value;
}

// Reads an exponent ("E", optional sign, digits) at `pos`; leaves `pos` alone
// and returns false when there is none.
bool ReadExponent(std::string_view s, size_t& pos, DecimalText& t) {
    if (pos >= s.size() || !IsExponentMark(s[pos])) return false;
    size_t p = pos + 1;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    const size_t start = p;
    while (p < s.size() && IsDigit(s[p])) ++p;
    if (p == start) return false;
    t.expNegative = negative;
    t.expDigits = s.substr(start, p - start);
    pos = p;
    return true;
}

// A number as text under the locale: the whole text must be the number.
std::optional<double> ParseNumber(std::string_view text, const Locale& loc, const char* source) {
    const std::string_view s = Trim(text);
    DecimalText t;
    size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) t.negative = s[pos++] == '-';
    const std::string_view group = loc.thousands;
    while (pos < s.size()) {
        if (IsDigit(s[pos])) {
            t.intDigits += s[pos++];
        } else if (!group.empty() && !t.intDigits.empty() && s.substr(pos).starts_with(group) &&
                   pos + group.size() < s.size() && IsDigit(s[pos + group.size()])) {
            pos += group.size();
        } else {
            break;
        }
    }
    if (s.substr(pos).starts_with(loc.decimal)) {
        pos += loc.decimal.size();
        while (pos < s.size() && IsDigit(s[pos])) t.fracDigits += s[pos++];
    }
    if (t.intDigits.empty() && t.fracDigits.empty()) return std::nullopt;
    if (pos < s.size() && !ReadExponent(s, pos, t)) return std::nullopt;
    if (pos != s.size()) return std::nullopt;
    return ToDouble(t, source);
}

double NumberOrMismatch(std::string_view text, const char* source) {
    const std::optional<double> v = ParseNumber(text, CurrentLocale(), source);
    if (!v) RaiseError(kErrTypeMismatch, source);
    return *v;
}

std::string ReplaceDecimalPoint(std::string s) {
    const std::string& decimal = CurrentLocale().decimal;
    if (const size_t dot = s.find('.'); dot != std::string::npos) s.replace(dot, 1, decimal);
    return s;
}

// Shortest form of at most `digits` significant digits, exponent as "E+nn".
template <class Real> std::string FormatReal(Real value, int digits) {
    if (value == 0) value = 0;  // no "-0"
    std::array<char, 64> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, digits);
    std::string s(buf.data(), ec == std::errc() ? end : buf.data());
    if (const size_t e = s.find('e'); e != std::string::npos) s[e] = 'E';
    return ReplaceDecimalPoint(std::move(s));
}

// ---- dates as text ----

std::string TwoDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

std::string FirstChars(const std::string& utf8, size_t count) {
    size_t pos = 0;
    while (pos < utf8.size() && count > 0) {
        ++pos;
        while (pos < utf8.size() && (static_cast<unsigned char>(utf8[pos]) & 0xC0) == 0x80) ++pos;
        --count;
    }
    return utf8.substr(0, pos);
}

// Writes `c` by a regional-settings pattern (letters described in locale.h).
std::string FormatPattern(std::string_view pattern, const msg::CivilTime& c, const Locale& loc) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char ch = pattern[i];
        if (ch == '\'') {
            const size_t close = pattern.find('\'', i + 1);
            const size_t end = close == std::string_view::npos ? pattern.size() : close;
            out += pattern.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch) ++run;
        const int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
        const std::string& ampm = c.hour < 12 ? loc.am : loc.pm;
        switch (ch) {
            case 'd':
                if (run == 1) out += std::to_string(c.day);
                else if (run == 2) out += TwoDigits(c.day);
                else if (run == 3) out += FirstChars(loc.dayNames[c.dayOfWeek], 3);
                else out += loc.dayNames[c.dayOfWeek];
                break;
            case 'M':
                if (run == 1) out += std::to_string(c.month);
                else if (run == 2) out += TwoDigits(c.month);
                else if (run == 3) out += FirstChars(loc.monthNames[c.month - 1], 3);
                else out += loc.monthNames[c.month - 1];
                break;
            case 'y':
                if (run == 1) out += std::to_string(c.year % 100);
                else if (run == 2) out += TwoDigits(c.year % 100);
                else out += (c.year < 1000 ? "0" : "") + std::to_string(c.year);
                break;
            case 'h': out += run == 1 ? std::to_string(hour12) : TwoDigits(hour12); break;
            case 'H': out += run == 1 ? std::to_string(c.hour) : TwoDigits(c.hour); break;
            case 'm': out += run == 1 ? std::to_string(c.minute) : TwoDigits(c.minute); break;
            case 's': out += run == 1 ? std::to_string(c.second) : TwoDigits(c.second); break;
            case 't': out += run == 1 ? FirstChars(ampm, 1) : ampm; break;
            default: out.append(run, ch); break;
        }
        i += run;
    }
    return out;
}

// The date's civil parts with the time rounded to the second, and whether its
// date part and its time part are zero.
struct DateParts {
    msg::CivilTime civil;
    bool noDate;
    bool noTime;
};

DateParts PartsOf(Date d) {
    const Date date = DateOnly(d);
    const Date time = TimeOnly(d);
    DateParts p{ToCivil(date), date.Value() == 0, time.Value() == 0};
    const msg::CivilTime t = ToCivil(time);
    p.civil.hour = t.hour;
    p.civil.minute = t.minute;
    p.civil.second = t.second;
    p.civil.nanosecond = 0;
    return p;
}

// ---- text as dates ----

struct DateToken {
    enum Kind { Number, Word, TimeSep, DateSep, Blank } kind;
    std::string_view text;
    int value = 0;  // of a number, capped
};

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (static_cast<unsigned char>(c) >= 0x80);
}

std::optional<std::vector<DateToken>> TokenizeDate(std::string_view s) {
    std::vector<DateToken> tokens;
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        const char c = s[i];
        if (IsDigit(c)) {
            int value = 0;
            while (i < s.size() && IsDigit(s[i])) {
                if (value < 100000) value = value * 10 + (s[i] - '0');
                ++i;
            }
            tokens.push_back({DateToken::Number, s.substr(start, i - start), value});
        } else if (IsWordChar(c)) {
            while (i < s.size() && IsWordChar(s[i])) ++i;
            tokens.push_back({DateToken::Word, s.substr(start, i - start)});
        } else if (c == ':') {
            tokens.push_back({DateToken::TimeSep, s.substr(i++, 1)});
        } else if (c == '/' || c == '-' || c == '.' || c == ',') {
            tokens.push_back({DateToken::DateSep, s.substr(i++, 1)});
        } else if (IsBlank(c)) {
            tokens.push_back({DateToken::Blank, s.substr(i++, 1)});
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

// 1..12 for a month name or its first three letters, else 0.
int MonthOfName(std::string_view word, const Locale& loc) {
    for (int m = 0; m < 12; ++m) {
        const std::string& name = loc.monthNames[m];
        if (EqualsIgnoreCase(word, name) || EqualsIgnoreCase(word, FirstChars(name, 3))) return m + 1;
    }
    return 0;
}

bool IsDayName(std::string_view word, const Locale& loc) {
    for (const std::string& name : loc.dayNames)
        if (EqualsIgnoreCase(word, name) || EqualsIgnoreCase(word, FirstChars(name, 3))) return true;
    return false;
}

// 1 for an AM text, 2 for a PM text, else 0. "AM" and "PM" are known in every locale.
int AmPmOf(std::string_view word, const Locale& loc) {
    if (EqualsIgnoreCase(word, "AM") || (!loc.am.empty() && EqualsIgnoreCase(word, loc.am))) return 1;
    if (EqualsIgnoreCase(word, "PM") || (!loc.pm.empty() && EqualsIgnoreCase(word, loc.pm))) return 2;
    return 0;
}

int WindowYear(const DateToken& t) {
    if (t.text.size() <= 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The order of day, month and year in the locale's short date, as "dMy", "Mdy" or "ydM".
std::string DateOrder(const Locale& loc) {
    std::string order;
    for (char c : loc.shortDate)
        if ((c == 'd' || c == 'M' || c == 'y') && order.find(c) == std::string::npos) order += c;
    return order.size() == 3 ? order : "Mdy";
}

// The nearest token before (step -1) or after (step 1) token i that is no
// blank, or none.
const DateToken* NearestPart(const std::vector<DateToken>& tk, size_t i, int step) {
    for (size_t k = i; step < 0 ? k-- > 0 : ++k < tk.size();)
        if (tk[k].kind != DateToken::Blank) return &tk[k];
    return nullptr;
}

// A date separator stands between two parts of a date: a number that is no
// part of a time, or a name. So a sign in front of a time ("-1:00") or a
// separator left over at either end is no date.
bool SeparatorsStandBetweenDateParts(const std::vector<DateToken>& tk) {
    auto inTime = [&tk](const DateToken* part) {
        size_t k = static_cast<size_t>(part - tk.data());
        return (k > 0 && tk[k - 1].kind == DateToken::TimeSep) || (k + 1 < tk.size() && tk[k + 1].kind == DateToken::TimeSep);
    };
    auto datePart = [&](const DateToken* part) {
        return part && (part->kind == DateToken::Word || (part->kind == DateToken::Number && !inTime(part)));
    };
    for (size_t i = 0; i < tk.size(); ++i)
        if (tk[i].kind == DateToken::DateSep && (!datePart(NearestPart(tk, i, -1)) || !datePart(NearestPart(tk, i, 1))))
            return false;
    return true;
}

std::optional<Date> ParseDate(std::string_view text, const Locale& loc) {
    const auto tokens = TokenizeDate(Trim(text));
    if (!tokens || tokens->empty() || !SeparatorsStandBetweenDateParts(*tokens)) return std::nullopt;

    std::vector<DateToken> numbers;
    int monthName = 0;
    int time[3] = {0, 0, 0};
    bool hasTime = false;
    int ampm = 0;
    const auto& tk = *tokens;
    for (size_t i = 0; i < tk.size(); ++i) {
        const DateToken& t = tk[i];
        if (t.kind == DateToken::Number && i + 1 < tk.size() && tk[i + 1].kind == DateToken::TimeSep) {
            if (hasTime) return std::nullopt;
            hasTime = true;
            int parts = 0;
            while (true) {
                if (i >= tk.size() || tk[i].kind != DateToken::Number || parts == 3 || tk[i].text.size() > 2)
                    return std::nullopt;
                time[parts++] = tk[i].value;
                if (i + 1 < tk.size() && tk[i + 1].kind == DateToken::TimeSep) {
                    i += 2;
                } else {
                    break;
                }
            }
        } else if (const DateToken* next = NearestPart(tk, i, 1);
                   t.kind == DateToken::Number && next && next->kind == DateToken::Word && AmPmOf(next->text, loc) != 0) {
            // An hour alone before its AM/PM text: "10 pm", "7am".
            if (hasTime || t.text.size() > 2) return std::nullopt;
            hasTime = true;
            time[0] = t.value;
        } else if (t.kind == DateToken::Number) {
            if (numbers.size() == 3) return std::nullopt;
            numbers.push_back(t);
        } else if (t.kind == DateToken::Word) {
            if (const int m = MonthOfName(t.text, loc); m != 0) {
                if (monthName != 0) return std::nullopt;
                monthName = m;
            } else if (const int ap = AmPmOf(t.text, loc); ap != 0) {
                if (!hasTime || ampm != 0) return std::nullopt;
                ampm = ap;
            } else if (!IsDayName(t.text, loc)) {
                return std::nullopt;
            }
        } else if (t.kind == DateToken::TimeSep) {
            return std::nullopt;
        }
    }

    int year = 0, month = 0, day = 0;
    const bool hasDate = !numbers.empty() || monthName != 0;
    if (monthName != 0) {
        if (numbers.size() != 2) return std::nullopt;
        month = monthName;
        const bool yearFirst = numbers[0].text.size() > 2;
        day = numbers[yearFirst ? 1 : 0].value;
        year = WindowYear(numbers[yearFirst ? 0 : 1]);
    } else if (numbers.size() == 3) {
        const std::string order = numbers[0].text.size() > 2 ? "yMd" : DateOrder(loc);
        for (size_t k = 0; k < 3; ++k) {
            if (order[k] == 'd') day = numbers[k].value;
            else if (order[k] == 'M') month = numbers[k].value;
            else year = WindowYear(numbers[k]);
        }
    } else if (hasDate) {
        return std::nullopt;
    }
    if (!hasDate && !hasTime) return std::nullopt;
    if (hasDate && (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
                    day > DaysInMonth(year, month)))
        return std::nullopt;

    int hour = time[0];
    if (ampm != 0) {
        if (hour > 12) return std::nullopt;
        hour = hour % 12 + (ampm == 2 ? 12 : 0);
    }
    if (hour > 23 || time[1] > 59 || time[2] > 59) return std::nullopt;

    const Date timeOfDay = TimeSerial(hour, time[1], time[2]);
    if (!hasDate) return timeOfDay;
    return DateSerial(year, month, day) + timeOfDay.Value();
}

}  // namespace

// ---- value to text ----

std::string CStr(double value) { return FormatReal(value, 15); }
std::string CStr(float value) { return FormatReal(value, 7); }
std::string CStr(bool value) { return value ? "True" : "False"; }
std::string CStr(int value) { return std::to_string(value); }
std::string CStr(long value) { return std::to_string(value); }
std::string CStr(long long value) { return std::to_string(value); }

std::string CStr(Date value) { return FormatDateTime(value, vbGeneralDate); }

std::string FormatDateTime(Date value, int format) {
    const Locale& loc = CurrentLocale();
    const DateParts p = PartsOf(value);
    switch (format) {
        case vbGeneralDate:
            if (p.noDate) return FormatPattern(loc.longTime, p.civil, loc);
            if (p.noTime) return FormatPattern(loc.shortDate, p.civil, loc);
            return FormatPattern(loc.shortDate, p.civil, loc) + " " + FormatPattern(loc.longTime, p.civil, loc);
        case vbLongDate: return FormatPattern(loc.longDate, p.civil, loc);
        case vbShortDate: return FormatPattern(loc.shortDate, p.civil, loc);
        case vbLongTime: return FormatPattern(loc.longTime, p.civil, loc);
        case vbShortTime: return FormatPattern("HH:mm", p.civil, loc);
        default: RaiseError(kErrInvalidProcedureCall, "FormatDateTime");
    }
}

// ---- text to value ----

double CDbl(std::string_view text) { return NumberOrMismatch(text, "CDbl"); }

Date CDate(std::string_view text) {
    const std::optional<Date> d = ParseDate(text, CurrentLocale());
    if (!d) RaiseError(kErrTypeMismatch, "CDate");
    return *d;
}

Date CDate(double value) {
    if (!(value >= kMinDateValue && value <= kMaxDateValue)) RaiseError(kErrOverflow, "CDate");
    return Date(value);
}

bool CBool(std::string_view text) {
    const std::string_view t = Trim(text);
    if (EqualsIgnoreCase(t, "True")) return true;
    if (EqualsIgnoreCase(t, "False")) return false;
    return NumberOrMismatch(t, "CBool") != 0;
}

namespace {
template <class Int> Int RoundToInt(double value, const char* source) {
    const double r = RoundHalfEven(value);
    if (!(r >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          r <= static_cast<double>(std::numeric_limits<Int>::max())))
        RaiseError(kErrOverflow, source);
    return static_cast<Int>(r);
}
}  // namespace

int16_t CInt(double value) { return RoundToInt<int16_t>(value, "CInt"); }
int16_t CInt(std::string_view text) { return RoundToInt<int16_t>(NumberOrMismatch(text, "CInt"), "CInt"); }
int32_t CLng(double value) { return RoundToInt<int32_t>(value, "CLng"); }
int32_t CLng(std::string_view text) { return RoundToInt<int32_t>(NumberOrMismatch(text, "CLng"), "CLng"); }

double Val(std::string_view text) {
    // Blanks, tabs and line feeds do not count, wherever they stand: "1 5" is 15.
    std::string t;
    t.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') t += c;
    size_t pos = 0;
    bool negative = false;
    if (pos < t.size() && (t[pos] == '+' || t[pos] == '-')) negative = t[pos++] == '-';
    if (pos + 1 < t.size() && t[pos] == '&') {
        // "&H" and "&O" lead hexadecimal and octal digits.
        const char mark = t[pos + 1];
        const int radix = (mark == 'H' || mark == 'h') ? 16 : (mark == 'O' || mark == 'o') ? 8 : 0;
        if (radix == 0) return 0;
        double value = 0;
        for (pos += 2; pos < t.size(); ++pos) {
            const char c = t[pos];
            int digit = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
            if (digit >= radix) break;
            value = value * radix + digit;
        }
        if (!std::isfinite(value)) RaiseError(kErrOverflow, "Val");
        return negative ? -value : value;
    }
    DecimalText d;
    d.negative = negative;
    while (pos < t.size() && IsDigit(t[pos])) d.intDigits += t[pos++];
    if (pos < t.size() && t[pos] == '.') {
        ++pos;
        while (pos < t.size() && IsDigit(t[pos])) d.fracDigits += t[pos++];
    }
    if (d.intDigits.empty() && d.fracDigits.empty()) return 0;
    ReadExponent(t, pos, d);
    return ToDouble(d, "Val");
}

// ---- Variants ----

namespace detail {
namespace {

// The number a non-text Variant stands for; raises for Null, objects and errors.
double NumberOf(const Variant& v, const char* source) {
    switch (v.Type()) {
        case VarType::Empty: return 0;
        case VarType::Integer: return v.Get<int16_t>();
        case VarType::Long: return v.Get<int32_t>();
        case VarType::Single: return v.Get<float>();
        case VarType::Double: return v.Get<double>();
        case VarType::Date: return v.Get<DateValue>().value;
        case VarType::Boolean: return v.Get<bool>() ? -1 : 0;
        case VarType::Byte: return v.Get<uint8_t>();
        case VarType::Null: RaiseError(kErrInvalidUseOfNull, source);
        default: RaiseError(kErrTypeMismatch, source);
    }
}

}  // namespace

std::string CStrOf(const Variant& v) {
    switch (v.Type()) {
        case VarType::Empty: return "";
        case VarType::String: return v.Get<std::string>();
        case VarType::Boolean: return CStr(v.Get<bool>());
        case VarType::Single: return CStr(v.Get<float>());
        case VarType::Double: return CStr(v.Get<double>());
        case VarType::Date: return CStr(Date(v.Get<DateValue>().value));
        default: return CStr(static_cast<long long>(NumberOf(v, "CStr")));
    }
}

double CDblOf(const Variant& v) {
    return v.Type() == VarType::String ? CDbl(v.Get<std::string>()) : NumberOf(v, "CDbl");
}

Date CDateOf(const Variant& v) {
    return v.Type() == VarType::String ? CDate(v.Get<std::string>()) : CDate(NumberOf(v, "CDate"));
}

bool CBoolOf(const Variant& v) {
    return v.Type() == VarType::String ? CBool(v.Get<std::string>()) : NumberOf(v, "CBool") != 0;
}

int16_t CIntOf(const Variant& v) {
    return v.Type() == VarType::String ? CInt(v.Get<std::string>()) : CInt(NumberOf(v, "CInt"));
}

int32_t CLngOf(const Variant& v) {
    return v.Type() == VarType::String ? CLng(v.Get<std::string>()) : CLng(NumberOf(v, "CLng"));
}

}  // namespace detail
}  // namespace oa
