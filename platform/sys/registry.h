// The registry store: a small tree of keys and values kept per user in text
// files under $XDG_CONFIG_HOME/tolmek-kestrune/ (or TOLMEK_REGISTRY_DIR, or the
// folder a test sets). Both roots, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, are
// the user's own. Key paths use "\" between names; key and value names are found
// without regard to ASCII case and keep the spelling they were created with.
//
// Every call reads the file under a lock and every change writes it back through
// a temporary file and a rename, so separate programs (setup and Veltrin) see one
// another's changes and never a half-written file. A file that is cut short or
// garbled loads what can be read, with a message on stderr.
//
// A string value written under a Run key
// (Software\Microsoft\Windows\CurrentVersion\Run of either root) also writes the
// user's autostart entry $XDG_CONFIG_HOME/autostart/<value name>.desktop that
// starts the value's program; deleting the value removes the entry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

using LONG = long;
using DWORD = std::uint32_t;

// Result codes, with the numbers the registry functions have always had.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_KEY_DELETED = 1018;
inline constexpr LONG ERROR_WRITE_FAULT = 29;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

// Options of RegCreateKeyEx's disposition.
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// An open key. The two roots are predefined and never need closing.
struct RegKey;
using HKEY = RegKey*;
extern const HKEY HKEY_CURRENT_USER;
extern const HKEY HKEY_LOCAL_MACHINE;

// A value's type and bytes. A REG_SZ value's bytes are its UTF-8 text followed
// by one NUL; a REG_DWORD's are four bytes, least significant first.
struct RegValue {
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;

    static RegValue Dword(DWORD v);
    static RegValue Sz(std::string_view text);
    static RegValue Binary(std::vector<std::uint8_t> bytes);

    // The number of a REG_DWORD value, nullopt for any other type or size.
    std::optional<DWORD> AsDword() const;
    // The text of a REG_SZ value up to its first NUL, nullopt for any other type.
    std::optional<std::string> AsString() const;

    bool operator==(const RegValue&) const = default;
};

// Opens an existing key; ERROR_FILE_NOT_FOUND when it (or a key on its path) is missing.
LONG RegOpenKeyEx(HKEY root, std::string_view subKey, HKEY* result);
// Opens a key, creating it and every missing key on its path.
LONG RegCreateKeyEx(HKEY root, std::string_view subKey, HKEY* result, DWORD* disposition = nullptr);
LONG RegCloseKey(HKEY key);

// Reads a value ("" names the key's default value). ERROR_FILE_NOT_FOUND when missing.
LONG RegQueryValueEx(HKEY key, std::string_view name, RegValue* value);
// The raw form: copies up to *size bytes into data (which may be null to ask the
// size), sets *type and *size; ERROR_MORE_DATA when the buffer is too small.
LONG RegQueryValueEx(HKEY key, std::string_view name, DWORD* type, std::uint8_t* data, DWORD* size);

// Writes a value. ERROR_INVALID_PARAMETER for a type other than SZ, DWORD or
// BINARY, or a DWORD whose data is not four bytes.
LONG RegSetValueEx(HKEY key, std::string_view name, const RegValue& value);
LONG RegSetValueEx(HKEY key, std::string_view name, DWORD type, const std::uint8_t* data, DWORD size);

LONG RegDeleteValue(HKEY key, std::string_view name);
// Deletes a key that has no subkeys (its values go with it); ERROR_ACCESS_DENIED
// when it still has subkeys.
LONG RegDeleteKey(HKEY key, std::string_view subKey);
// Deletes a key with everything below it. An empty subKey deletes the key's
// contents but keeps the key.
LONG RegDeleteTree(HKEY key, std::string_view subKey);

// The name of the index-th subkey or value, in case-insensitive name order;
// ERROR_NO_MORE_ITEMS past the last one.
LONG RegEnumKeyEx(HKEY key, DWORD index, std::string* name);
LONG RegEnumValue(HKEY key, DWORD index, std::string* name, RegValue* value = nullptr);

// Where the store's files live. Precedence: the folder set here (tests), then
// TOLMEK_REGISTRY_DIR, then $XDG_CONFIG_HOME/tolmek-kestrune. An empty path
// clears the override.
void SetRegistryDirectory(const std::filesystem::path& dir);
std::filesystem::path RegistryDirectory();

// The store's files: the one that holds a root's keys, and the lock that every
// call takes, both in RegistryDirectory(). A caller that must leave the disk as it
// found it (an installation taken back) tells from them what it brought about.
std::filesystem::path RegistryStoreFile(HKEY root);
std::filesystem::path RegistryLockFile();

// The Run key's path below either root.
inline constexpr std::string_view kRunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace sys
