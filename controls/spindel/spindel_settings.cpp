/*
 * Starts from the struct's defaults and replaces each one whose value is present and usable under
 * the settings key of the current user's registry store. Nothing is written back.
 */
#include "controls/spindel/spindel_settings.h"

#include "platform/sys/registry.h"

namespace controls::spindel {

SpindelSettings LoadSpindelSettings() {
    SpindelSettings s;
    sys::HKEY key = nullptr;
    // If the key cannot be opened, every default stays in place and there is no key to close.
    if (sys::RegOpenKeyEx(sys::HKEY_CURRENT_USER, kSettingsKey, &key) != sys::ERROR_SUCCESS) return s;
    auto text = [key](const char* name, std::string& into) {
        sys::RegValue value;
        if (sys::RegQueryValueEx(key, name, &value) != sys::ERROR_SUCCESS) return;
        // A value that is missing, does not read as text, or is empty keeps the default.
        if (auto t = value.AsString(); t && !t->empty()) into = *t;
    };
    auto millis = [key](const char* name, std::chrono::milliseconds& into) {
        sys::RegValue value;
        if (sys::RegQueryValueEx(key, name, &value) != sys::ERROR_SUCCESS) return;
        // A zero or non-number value keeps the default, so neither time-out can be set to 0 ms.
        if (auto n = value.AsDword(); n && *n > 0) into = std::chrono::milliseconds(*n);
    };
    text("DefaultServer1", s.defaultServer1);
    text("DefaultServer2", s.defaultServer2);
    text("SkippedSite1", s.skippedSite1);
    text("SkippedSite2", s.skippedSite2);
    text("UserEmail", s.email);
    millis("ConnectTimeout", s.connectTimeout);
    millis("RequestTimeout", s.requestTimeout);
    sys::RegCloseKey(key);
    return s;
}

}  // namespace controls::spindel
