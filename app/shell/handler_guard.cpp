#include "app/shell/handler_guard.h"

#include <exception>
#include <iostream>
#include <set>

#include "app/shell/frm_log.h"
#include "platform/oa/com_error.h"

namespace campanor {

namespace {

std::set<std::string> g_loggedOnce;
std::set<std::string> g_reportedKinds;

std::string DescribeCurrentError() {
    try {
        throw;
    } catch (const oa::ComError& e) {
        return e.Description() + " (" + std::to_string(e.Number()) + ")";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

void LogOnce(const std::string& text) {
    if (!g_loggedOnce.insert(text).second) return;
    try {
        LogTrace(text);
    } catch (...) {
        // A log that cannot be written stops no handler.
    }
}

void SayOnce(const std::string& kind, const std::string& text) {
    if (g_reportedKinds.insert(kind).second) std::cerr << "campanor: " << text << std::endl;
}

void ReportOnce(const std::string& kind, const std::string& text) {
    SayOnce(kind, text);
    LogOnce(text);
}

void RunGuarded(const std::string& handler, const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        LogOnce("Error in " + handler + ": " + DescribeCurrentError());
    }
}

void ResetLoggedOnce() {
    g_loggedOnce.clear();
    g_reportedKinds.clear();
}

}  // namespace campanor
