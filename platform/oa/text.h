// Text is UTF-8 in memory and in our files. Bytes from serial lines are
// Windows-1252 text, one byte one character; these turn them into UTF-8 and
// back, and count characters where a length in characters matters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace oa {

// Each byte as its Windows-1252 character. The five bytes that code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control
// characters of the same number, so every byte stays one character.
std::string FromWindows1252(std::string_view bytes);

// Each character as its Windows-1252 byte; a character the code page lacks,
// and each byte of a malformed UTF-8 sequence, becomes '?'.
std::string ToWindows1252(std::string_view utf8);

// The characters of a UTF-8 text; each byte of a malformed sequence becomes
// U+FFFD.
std::u32string ToCodePoints(std::string_view utf8);

// Appends a character in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The number of characters of a UTF-8 text (a malformed byte counts as one).
std::size_t CharCount(std::string_view utf8);

}  // namespace oa
