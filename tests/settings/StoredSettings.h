#pragma once

#include "Registry.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The settings key of the current user as the tests see it, wherever this system keeps it: the
// settings file elsewhere, the registry on Windows (read and written there with the system's own
// reg tool, so that the tool and the program are seen to agree).
namespace StoredSettings {
// True where the key lives in a file that a test can replace or block.
bool isAFile();
// Removes the key (and the file's folder, where there is one).
void remove();
// The key as a registry editor exports it (UTF-16LE, byte-order mark, CR LF); empty when there
// is none.
QByteArray exported();
// Replaces what is stored with an export. False when the export cannot be stored.
bool import(const QByteArray& exportedBytes);
std::optional<RegistryValue> value(const QString& name);
} // namespace StoredSettings
