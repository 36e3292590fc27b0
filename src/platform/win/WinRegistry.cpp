/*
 * Works on the current user's part of the registry, one key at a time: openKey makes a key
 * current, value and setValue act on it, and closeKey or the destructor closes it. Opening another
 * key always closes the current one first. While no key is open, value gives nothing and setValue
 * gives false. The key is kept as void*, and handle() casts it back to HKEY.
 */
#include "WinRegistry.h"

#include <windows.h>

namespace {
HKEY handle(void* key) {
    return static_cast<HKEY>(key);
}
const wchar_t* wide(const QString& text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
}
} // namespace

WinRegistry::WinRegistry() = default;

WinRegistry::~WinRegistry() {
    closeKey();
}

// The current key is closed before the new one is tried, so a failed open leaves no key open
// rather than the old one. With canCreate, missing keys along the path are made; without it, a
// missing key fails.
bool WinRegistry::openKey(const QString& path, bool canCreate) {
    closeKey();
    HKEY key = nullptr;
    const LONG result = canCreate
                            ? RegCreateKeyExW(HKEY_CURRENT_USER, wide(path), 0, nullptr,
                                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
                            : RegOpenKeyExW(HKEY_CURRENT_USER, wide(path), 0, KEY_ALL_ACCESS, &key);
    if (result != ERROR_SUCCESS)
        return false;
    key_ = key;
    return true;
}

// This takes two queries. The first, with no buffer, learns the type and the byte size. The second
// fills a buffer of that size, and the buffer is then cut to the size that call reports. A value
// of zero bytes skips the second query and gives empty data.
std::optional<RegistryValue> WinRegistry::value(const QString& name) const {
    if (!key_)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(handle(key_), wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(size), '\0');
    if (size > 0 && RegQueryValueExW(handle(key_), wide(name), nullptr, &type,
                                     reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.truncate(static_cast<qsizetype>(size));
    return RegistryValue{static_cast<quint32>(type), data};
}

bool WinRegistry::setValue(const QString& name, const RegistryValue& value) {
    return key_ && RegSetValueExW(handle(key_), wide(name), 0, value.type,
                                  reinterpret_cast<const BYTE*>(value.data.constData()),
                                  static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
}

// With no key open, this only clears the field and still returns true.
bool WinRegistry::closeKey() {
    if (key_)
        RegCloseKey(handle(key_));
    key_ = nullptr;
    return true;
}
