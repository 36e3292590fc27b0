/*
 * Backs the tests' view of the settings key with the current user's registry on Windows. Export
 * and import go through reg.exe in a temporary folder, while removal and single-value reads use
 * the registry API directly. Exports are rewritten with their values in name order, so byte
 * comparisons do not depend on the order in which the registry lists them.
 */
#include "StoredSettings.h"

#include "win/WinRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <windows.h>

#include <algorithm>

namespace {
const QString keyPath = QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0");
const QString fullKeyPath = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0");

bool runReg(const QStringList& arguments) {
    QProcess reg;
    reg.start(QStringLiteral("reg.exe"), arguments);
    // Succeeds only on a normal exit with code 0 within 60 seconds. A failed start, a timeout or a
    // crash all count as failure.
    return reg.waitForFinished(60000) && reg.exitStatus() == QProcess::NormalExit && reg.exitCode() == 0;
}
} // namespace

bool StoredSettings::isAFile() {
    return false;
}

void StoredSettings::remove() {
    // Subkeys go first because RegDeleteKeyW cannot remove a key that still has subkeys. Neither
    // result is checked, so removing an absent key is no error.
    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(keyPath.utf16()));
    RegDeleteKeyW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(keyPath.utf16()));
}

QByteArray StoredSettings::exported() {
    QTemporaryDir dir;
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("key.reg")));
    // reg fails when the key does not exist, which gives an empty export for a missing key.
    if (!runReg({QStringLiteral("export"), fullKeyPath, path, QStringLiteral("/y")}))
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xff\xfe"))
        return bytes;
    // A key's values have no order; each registry lists them in its own (Wine's sorts them without
    // regard to case). Listed by name, as the program writes them, exports compare.
    const QString text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QStringList head;
    QList<QStringList> values; // a value's line and its continuation lines
    QStringList tail;
    for (const QString& line : lines) {
        // Lines before the first value, such as the header and the key line, form the head.
        // Two-space lines continue the last value's wrapped data. Anything after that, such as
        // blank lines, goes to the tail.
        if (line.startsWith(u'"'))
            values.append({line});
        else if (line.startsWith(QStringLiteral("  ")) && !values.isEmpty())
            values.last().append(line);
        else
            (values.isEmpty() ? head : tail).append(line);
    }
    // Compares whole first lines, so the quoted name decides, case-sensitively: "Form1-Width"
    // sorts before "sEdit1" because 'F' precedes 's'.
    std::stable_sort(values.begin(), values.end(),
                     [](const QStringList& a, const QStringList& b) { return a.first() < b.first(); });
    QStringList sorted = head;
    for (const QStringList& value : values)
        sorted += value;
    sorted += tail;
    return QByteArray("\xff\xfe") +
           QStringEncoder(QStringEncoder::Utf16LE)(sorted.join(QStringLiteral("\r\n")));
}

bool StoredSettings::import(const QByteArray& exportedBytes) {
    // Removes first, so the import replaces the key rather than merging into it.
    remove();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("key.reg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(exportedBytes) != exportedBytes.size())
        return false;
    // Closed so that every byte is on disk before reg reads the file.
    file.close();
    return runReg({QStringLiteral("import"), QDir::toNativeSeparators(path)});
}

std::optional<RegistryValue> StoredSettings::value(const QString& name) {
    WinRegistry registry;
    if (!registry.openKey(keyPath, false))
        return std::nullopt;
    return registry.value(name);
}
