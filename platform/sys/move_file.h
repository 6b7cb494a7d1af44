// Moving a file to a new path without ever replacing a file that is there, and
// creating a file under a name nothing holds.
#pragma once

#include <string>

namespace sys {

// Moves (renames) `from` to `to`. Fails, leaving both paths as they were, when
// `to` exists, `from` is missing, or the move is refused; `error` then holds
// the reason when not null. Where the file system has neither the no-replace
// rename nor hard links, `to` is first created exclusively and `from` renamed
// onto that new, empty file.
bool MoveFileNoReplace(const std::string& from, const std::string& to, std::string* error = nullptr);

// Claims `path`: creates a new, empty file there in one step that fails when
// anything (a file, a folder, a link) stands there, so a file another program
// makes under that name at the same moment is never opened, replaced or
// taken for the caller's. Returns 0 once the new file stands, EEXIST when the
// name is taken, else the error number.
int ClaimName(const std::string& path);

// The n-th name of a kind that keeps files of one name apart: `stem` itself
// for n = 1, else `stem` followed by " (n)".
std::string NumberedName(const std::string& stem, int n);

// Moves `from` to the first of `stem` + `extension`, NumberedName(stem, 2) +
// `extension`, ... at which nothing stands at the moment of the move, so a
// file that appears meanwhile is never replaced. A stem that is itself a
// numbered name ("Yankee (2)") is counted on from its number ("Yankee (3)")
// while its plain name ("Yankee" + `extension`) is taken too.
// Works on file systems without the no-replace rename or hard links too.
// Returns the path taken, or "" when the move fails for another reason
// (`error` then holds it).
std::string MoveFileToFreeName(const std::string& from, const std::string& stem, const std::string& extension,
                               std::string* error = nullptr);

// Creates and opens for writing a new file at the first of the same names
// (counted the same way) that nothing holds, never opening one that stands. Returns the descriptor
// and sets `path`, or returns -1 (`error` then holds the reason).
int CreateFileAtFreeName(const std::string& stem, const std::string& extension, std::string& path,
                         std::string* error = nullptr);

}  // namespace sys
