/*
 * Backs the tests' view of the settings key with the settings file at RegFileRegistry's default
 * path. Export and import are plain reads and writes of its bytes, and single values come from
 * parsing those bytes.
 */
#include "StoredSettings.h"

#include "RegFile.h"
#include "RegFileRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString folder() {
    return QFileInfo(RegFileRegistry::defaultFilePath()).path();
}
} // namespace

bool StoredSettings::isAFile() {
    return true;
}

void StoredSettings::remove() {
    QDir(folder()).removeRecursively();
    // Clears a plain file left where the folder belongs, such as the blocked-folder test creates.
    QFile::remove(folder()); // whatever stands in its place
}

QByteArray StoredSettings::exported() {
    QFile file(RegFileRegistry::defaultFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool StoredSettings::import(const QByteArray& exportedBytes) {
    QDir().mkpath(folder());
    QFile file(RegFileRegistry::defaultFilePath());
    return file.open(QIODevice::WriteOnly) && file.write(exportedBytes) == exportedBytes.size();
}

std::optional<RegistryValue> StoredSettings::value(const QString& name) {
    const auto file = RegFile::parse(exported());
    if (!file)
        return std::nullopt;
    return file->value(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0"), name);
}
