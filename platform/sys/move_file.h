// Moving a file to a new path without ever replacing a file that is there.
#pragma once

#include <string>

namespace sys {

// Moves (renames) `from` to `to`. Fails, leaving both paths as they were, when
// `to` exists, `from` is missing, or the move is refused; `error` then holds
// the reason when not null.
bool MoveFileNoReplace(const std::string& from, const std::string& to, std::string* error = nullptr);

}  // namespace sys
