// The last line of defence of the main program's timer and event handlers: an
// error that no handler expected is written to the weekly log, once per
// handler and kind of error, and the program goes on.
#pragma once

#include <functional>
#include <string>

namespace campanor {

// Runs `work`; an error leaving it is logged as "Error in <handler>: ..." the
// first time that handler meets that error, and goes no further.
void RunGuarded(const std::string& handler, const std::function<void()>& work);

// Writes `text` to the weekly log the first time it is asked for in this run
// of the program (an absent device, say, is reported once).
void LogOnce(const std::string& text);

// A failure the operator must hear of (settings that cannot be saved, a log
// that cannot be written): one line on stderr, "campanor: " and `text`, the
// first time this run meets a failure of `kind`; the weekly log gets `text`
// once too.
void ReportOnce(const std::string& kind, const std::string& text);
// The stderr line of ReportOnce alone, for a caller that logs each failure itself.
void SayOnce(const std::string& kind, const std::string& text);

// Forgets what was logged and reported (start of the program; tests).
void ResetLoggedOnce();

}  // namespace campanor
