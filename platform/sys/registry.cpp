#include "platform/sys/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/sys/app_path.h"
#include "platform/sys/atomic_file.h"
#include "platform/sys/autostart.h"
#include "platform/sys/registry_file.h"

namespace sys {

enum class Root { kCurrentUser, kLocalMachine };

struct RegKey {
    Root root;
    bool predefined = false;
    std::vector<std::string> path;   // key names below the root
};

namespace {

using detail::EqualNoCase;
using detail::RegNode;

RegKey g_currentUser{Root::kCurrentUser, true, {}};
RegKey g_localMachine{Root::kLocalMachine, true, {}};

std::mutex g_dirMutex;
std::filesystem::path g_dirOverride;

std::filesystem::path StoreFile(Root root) {
    return RegistryDirectory() /
           (root == Root::kCurrentUser ? "HKEY_CURRENT_USER.reg" : "HKEY_LOCAL_MACHINE.reg");
}

// Splits "a\b\\c" into its names, skipping empty ones. False for a name with a
// control character, which the store's header lines could not hold.
bool SplitPath(std::string_view path, std::vector<std::string>* names) {
    while (!path.empty()) {
        auto sep = path.find('\\');
        std::string_view name = path.substr(0, sep);
        for (char c : name)
            if (static_cast<unsigned char>(c) < 0x20) return false;
        if (!name.empty()) names->emplace_back(name);
        path = sep == std::string_view::npos ? std::string_view{} : path.substr(sep + 1);
    }
    return true;
}

RegNode* Find(RegNode& root, const std::vector<std::string>& path) {
    RegNode* node = &root;
    for (const auto& name : path) {
        auto it = node->children.find(name);
        if (it == node->children.end()) return nullptr;
        node = &it->second;
    }
    return node;
}

bool IsRunKey(const RegKey& key) {
    std::vector<std::string> run;
    SplitPath(kRunKeyPath, &run);
    if (key.path.size() != run.size()) return false;
    for (std::size_t i = 0; i < run.size(); ++i)
        if (!EqualNoCase(key.path[i], run[i])) return false;
    return true;
}

// Reports a damaged store file once per version of the file, not on every call.
void ReportDamage(const std::filesystem::path& file, const detail::LoadReport& report, const struct stat& st) {
    static std::mutex m;
    static std::string lastReported;
    std::string signature = file.string() + "|" + std::to_string(st.st_size) + "|" + std::to_string(st.st_mtim.tv_sec) +
                            "." + std::to_string(st.st_mtim.tv_nsec);
    std::lock_guard lock(m);
    if (signature == lastReported) return;
    lastReported = signature;
    std::cerr << program_invocation_short_name << ": registry store " << file.string() << ":";
    if (report.cutShort) std::cerr << " the file is cut short;";
    if (report.skippedLines) std::cerr << " " << report.skippedLines << " unreadable line(s) skipped;";
    std::cerr << " loaded what could be read\n";
}

// Says why a store file cannot be saved once, not at every write of a run
// that keeps failing (an installation writes a dozen keys and values, and takes
// them back); a save that succeeds again lets the next failure be said.
void ReportSave(const std::filesystem::path& file, const Status& saved) {
    static std::mutex m;
    static std::set<std::string> failing;  // store files whose failure was said
    std::lock_guard lock(m);
    if (saved) {
        failing.erase(file.string());
    } else if (failing.insert(file.string()).second) {
        std::cerr << program_invocation_short_name << ": registry store: " << saved.reason << "\n";
    }
}

// One call's hold on a root's file: the store's lock (shared to read, exclusive
// to change), the tree as loaded, and a save when the call changed it.
class Session {
public:
    Session(Root root, bool forWriting) : file_(StoreFile(root)) {
        std::error_code ec;
        if (forWriting) std::filesystem::create_directories(file_.parent_path(), ec);
        lockFd_ = open(RegistryLockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd_ >= 0) {
            while (flock(lockFd_, forWriting ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
            }
        } else if (forWriting) {
            error_ = ErrnoText("cannot open the registry lock in " + file_.parent_path().string(), errno);
        }
        if (auto text = ReadWholeFile(file_)) {
            detail::LoadReport report;
            tree_ = detail::ParseStore(*text, &report);
            struct stat st {};
            if ((report.cutShort || report.skippedLines) && stat(file_.c_str(), &st) == 0)
                ReportDamage(file_, report, st);
        }
    }
    ~Session() {
        if (lockFd_ >= 0) close(lockFd_);   // closing releases the lock
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool usable() const { return error_.empty(); }
    RegNode& tree() { return tree_; }

    LONG Save() {
        Status s = WriteFileAtomically(file_, detail::FormatStore(tree_));
        ReportSave(file_, s);
        return s ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    }

private:
    std::filesystem::path file_;
    int lockFd_ = -1;
    std::string error_;
    RegNode tree_;
};

bool ValidHandle(HKEY key) { return key != nullptr; }

// Runs `f(node)` on the key's node in a fresh load; saves when f returns true in
// `changed`. ERROR_KEY_DELETED when another call removed the key meanwhile.
template <class F>
LONG OnKey(HKEY key, bool forWriting, F f) {
    if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
    Session s(key->root, forWriting);
    if (!s.usable()) return ERROR_ACCESS_DENIED;
    RegNode* node = Find(s.tree(), key->path);
    if (!node) return ERROR_KEY_DELETED;
    bool changed = false;
    LONG r = f(*node, changed);
    if (r == ERROR_SUCCESS && changed) r = s.Save();
    return r;
}

LONG OpenOrCreate(HKEY root, std::string_view subKey, HKEY* result, bool create, DWORD* disposition) {
    if (!ValidHandle(root) || !result) return ERROR_INVALID_HANDLE;
    *result = nullptr;
    std::vector<std::string> names = root->path;
    if (!SplitPath(subKey, &names)) return ERROR_INVALID_PARAMETER;
    Session s(root->root, create);
    if (!s.usable()) return ERROR_ACCESS_DENIED;
    RegNode* node = Find(s.tree(), names);
    if (!node) {
        if (!create) return ERROR_FILE_NOT_FOUND;
        if (!Find(s.tree(), root->path)) return ERROR_KEY_DELETED;
        RegNode* n = &s.tree();
        for (const auto& name : names) n = &n->children[name];
        if (LONG r = s.Save(); r != ERROR_SUCCESS) return r;
        if (disposition) *disposition = REG_CREATED_NEW_KEY;
    } else if (disposition) {
        *disposition = REG_OPENED_EXISTING_KEY;
    }
    *result = new RegKey{root->root, false, std::move(names)};
    return ERROR_SUCCESS;
}

// Keeps the autostart entries in step with the Run key's values.
void MirrorRunValue(const RegKey& key, std::string_view name, const RegValue* value) {
    if (!IsRunKey(key) || name.empty()) return;
    auto text = value ? value->AsString() : std::nullopt;
    if (!text) {
        RemoveAutostartEntry(name);
        return;
    }
    if (Status s = WriteAutostartEntry(name, *text); !s)
        std::cerr << program_invocation_short_name << ": autostart entry for " << std::string(name) << ": " << s.reason
                  << "\n";
}

}  // namespace

const HKEY HKEY_CURRENT_USER = &g_currentUser;
const HKEY HKEY_LOCAL_MACHINE = &g_localMachine;

RegValue RegValue::Dword(DWORD v) {
    return {REG_DWORD,
            {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
             static_cast<std::uint8_t>(v >> 24)}};
}

RegValue RegValue::Sz(std::string_view text) {
    RegValue v{REG_SZ, std::vector<std::uint8_t>(text.begin(), text.end())};
    v.data.push_back(0);
    return v;
}

RegValue RegValue::Binary(std::vector<std::uint8_t> bytes) { return {REG_BINARY, std::move(bytes)}; }

std::optional<DWORD> RegValue::AsDword() const {
    if (type != REG_DWORD || data.size() != 4) return std::nullopt;
    return DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
}

std::optional<std::string> RegValue::AsString() const {
    if (type != REG_SZ) return std::nullopt;
    std::string s(data.begin(), data.end());
    return s.substr(0, s.find('\0'));
}

void SetRegistryDirectory(const std::filesystem::path& dir) {
    std::lock_guard lock(g_dirMutex);
    g_dirOverride = dir;
}

std::filesystem::path RegistryDirectory() {
    {
        std::lock_guard lock(g_dirMutex);
        if (!g_dirOverride.empty()) return g_dirOverride;
    }
    if (const char* v = std::getenv("TOLMEK_REGISTRY_DIR"); v && *v) return v;
    return ConfigHome() / "tolmek-kestrune";
}

std::filesystem::path RegistryStoreFile(HKEY root) {
    return StoreFile(ValidHandle(root) ? root->root : Root::kLocalMachine);
}

std::filesystem::path RegistryLockFile() { return RegistryDirectory() / "registry.lock"; }

LONG RegOpenKeyEx(HKEY root, std::string_view subKey, HKEY* result) {
    return OpenOrCreate(root, subKey, result, false, nullptr);
}

LONG RegCreateKeyEx(HKEY root, std::string_view subKey, HKEY* result, DWORD* disposition) {
    return OpenOrCreate(root, subKey, result, true, disposition);
}

LONG RegCloseKey(HKEY key) {
    if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
    if (!key->predefined) delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, std::string_view name, RegValue* value) {
    return OnKey(key, false, [&](RegNode& node, bool&) {
        auto it = node.values.find(name);
        if (it == node.values.end()) return ERROR_FILE_NOT_FOUND;
        if (value) *value = it->second;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueEx(HKEY key, std::string_view name, DWORD* type, std::uint8_t* data, DWORD* size) {
    RegValue v;
    if (LONG r = RegQueryValueEx(key, name, &v); r != ERROR_SUCCESS) return r;
    if (type) *type = v.type;
    if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD room = *size;
    *size = static_cast<DWORD>(v.data.size());
    if (!data) return ERROR_SUCCESS;
    if (room < v.data.size()) return ERROR_MORE_DATA;
    std::memcpy(data, v.data.data(), v.data.size());
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, std::string_view name, const RegValue& value) {
    bool known = value.type == REG_SZ || value.type == REG_BINARY || value.type == REG_DWORD;
    if (!known || (value.type == REG_DWORD && value.data.size() != 4)) return ERROR_INVALID_PARAMETER;
    std::string stored(name);   // the spelling the value keeps, which names its autostart entry
    LONG r = OnKey(key, true, [&](RegNode& node, bool& changed) {
        auto it = node.values.find(name);
        if (it != node.values.end()) {
            it->second = value;
            stored = it->first;
        } else {
            node.values.emplace(stored, value);
        }
        changed = true;
        return ERROR_SUCCESS;
    });
    if (r == ERROR_SUCCESS) MirrorRunValue(*key, stored, &value);
    return r;
}

LONG RegSetValueEx(HKEY key, std::string_view name, DWORD type, const std::uint8_t* data, DWORD size) {
    if (!data && size) return ERROR_INVALID_PARAMETER;
    RegValue v{type, data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>{}};
    return RegSetValueEx(key, name, v);
}

LONG RegDeleteValue(HKEY key, std::string_view name) {
    std::string stored;
    LONG r = OnKey(key, true, [&](RegNode& node, bool& changed) {
        auto it = node.values.find(name);
        if (it == node.values.end()) return ERROR_FILE_NOT_FOUND;
        stored = it->first;
        node.values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
    });
    if (r == ERROR_SUCCESS) MirrorRunValue(*key, stored, nullptr);
    return r;
}

namespace {

// Deletes the subkey (or, with an empty path and `tree`, the key's contents).
LONG DeleteKey(HKEY key, std::string_view subKey, bool tree) {
    std::vector<std::string> rel;
    if (!SplitPath(subKey, &rel)) return ERROR_INVALID_PARAMETER;
    if (rel.empty() && !tree) return ERROR_ACCESS_DENIED;   // a key cannot delete itself
    std::vector<std::string> runValuesGone;
    std::vector<std::string> full = ValidHandle(key) ? key->path : std::vector<std::string>{};
    full.insert(full.end(), rel.begin(), rel.end());
    LONG r = OnKey(key, true, [&](RegNode& node, bool& changed) {
        RegNode* parent = &node;
        for (std::size_t i = 0; i + 1 < rel.size(); ++i) {
            auto it = parent->children.find(rel[i]);
            if (it == parent->children.end()) return ERROR_FILE_NOT_FOUND;
            parent = &it->second;
        }
        RegNode* target = rel.empty() ? &node : nullptr;
        if (!rel.empty()) {
            auto it = parent->children.find(rel.back());
            if (it == parent->children.end()) return ERROR_FILE_NOT_FOUND;
            target = &it->second;
        }
        if (!tree && !target->children.empty()) return ERROR_ACCESS_DENIED;
        // The Run key, when it lies in what goes, takes its autostart entries along.
        std::vector<std::string> run;
        SplitPath(kRunKeyPath, &run);
        bool covers = full.size() <= run.size();
        for (std::size_t i = 0; covers && i < full.size(); ++i) covers = EqualNoCase(full[i], run[i]);
        if (covers) {
            std::vector<std::string> below(run.begin() + static_cast<std::ptrdiff_t>(full.size()), run.end());
            if (RegNode* runNode = Find(*target, below))
                for (const auto& [name, v] : runNode->values) runValuesGone.push_back(name);
        }
        if (rel.empty()) *target = RegNode{};
        else parent->children.erase(parent->children.find(rel.back()));
        changed = true;
        return ERROR_SUCCESS;
    });
    if (r == ERROR_SUCCESS)
        for (const auto& name : runValuesGone)
            if (!name.empty()) RemoveAutostartEntry(name);
    return r;
}

}  // namespace

LONG RegDeleteKey(HKEY key, std::string_view subKey) { return DeleteKey(key, subKey, false); }

LONG RegDeleteTree(HKEY key, std::string_view subKey) { return DeleteKey(key, subKey, true); }

LONG RegEnumKeyEx(HKEY key, DWORD index, std::string* name) {
    return OnKey(key, false, [&](RegNode& node, bool&) {
        if (index >= node.children.size()) return ERROR_NO_MORE_ITEMS;
        auto it = node.children.begin();
        std::advance(it, index);
        if (name) *name = it->first;
        return ERROR_SUCCESS;
    });
}

LONG RegEnumValue(HKEY key, DWORD index, std::string* name, RegValue* value) {
    return OnKey(key, false, [&](RegNode& node, bool&) {
        if (index >= node.values.size()) return ERROR_NO_MORE_ITEMS;
        auto it = node.values.begin();
        std::advance(it, index);
        if (name) *name = it->first;
        if (value) *value = it->second;
        return ERROR_SUCCESS;
    });
}

}  // namespace sys
