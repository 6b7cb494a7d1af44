// Small text and file helpers shared by the main program's windows and engine.
// Paths split at "/"; "\" is a plain character of a file name here (the
// line-kind prefixes and row tags that carry "\" are not paths).
#pragma once

#include <cstdint>
#include <string>

namespace campanor {

// True when the file's length can be read and is above 0.
bool FileExists(const std::string& path);
// The path itself when no file occupies it, else base + n + extension for the
// first free n in 0..5000; "" when all 5001 are taken.
std::string GetUniqueFileName(const std::string& path);
// Creates each level of a folder path, outermost first; failures are ignored.
// Returns the number of levels (a leading "/" is not counted as one).
int16_t CreateFolderPath(const std::string& path);
// Replaces \ / : * " < > | ? by "_"; the caller's text receives the result too.
std::string MakeSafeFileName(std::string& text);
// The text before the last "." with "." and the new extension (none when empty);
// a path without "." gets "." and the extension appended.
std::string ChangeFileExtension(const std::string& path, const std::string& extension);
// The text after the last separator, without a leading "<b>". A line's Filepath
// ("*Folder*\Title") splits at its "\", a file path at "/".
std::string GetFileTitle(const std::string& path);
// "0 Bytes", whole KB, or MB with two decimals in the locale's form.
std::string FormatFileSize(double bytes);
// Cuts the text up to and including the first delimiter off and returns it;
// raises "Invalid procedure call or argument" when the delimiter is missing.
std::string CutToken(std::string& text, char delimiter);
// The folder with a trailing "/" followed by the name.
std::string AppendToPath(const std::string& folder, const std::string& name);
// "m:ss"; the caller's value is first rounded to whole seconds, halves to even.
std::string FormatMinSec(double& seconds);
inline std::string FormatMinSecOf(double seconds) { return FormatMinSec(seconds); }
// The text without its leading and trailing spaces (spaces only, not tabs).
std::string Trim(const std::string& text);
// A tokenizer with a remembered rest: a non-empty text starts a new scan, an
// empty one continues it; "" when the text is used up.
std::string NextToken(const std::string& text, const std::string& delimiters);

}  // namespace campanor
