#pragma once

#include "Registry.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// A registry export file (.reg) held in memory: every key it names, in file order, with its
// values, its comments and the lines it does not understand, so that writing it back loses
// nothing of the user's. Reads what a registry editor imports: the "Windows Registry Editor
// Version 5.00" format and the older "REGEDIT4", in UTF-16 with or without a byte-order mark,
// UTF-8, or the 8-bit code page of the Russian systems (windows-1251). Value and key deletions
// ("name"=- and [-KEY]) are carried out while reading, as an import would, and not written back.
// Writes the version 5 format the way a registry editor exports it (UTF-16LE with a byte-order
// mark, CR LF line ends), so that the editor imports it as it stands and this reader reads back
// the same values.
class RegFile {
  public:
    // nullopt when the bytes are not a registry file at all (no header line). A line that cannot
    // be read costs only that line: it reads as nothing and is written back as it stands.
    // Keys are full paths as the file writes them, e.g. "HKEY_CURRENT_USER\SOFTWARE\x";
    // key paths and value names compare without regard to case, as in the registry.
    static std::optional<RegFile> parse(const QByteArray& bytes);
    QByteArray toBytes() const;

    bool hasKey(const QString& keyPath) const;
    void addKey(const QString& keyPath);
    std::optional<RegistryValue> value(const QString& keyPath, const QString& name) const;
    // Replaces the value where the file holds it, else appends it to the key (made if missing).
    void setValue(const QString& keyPath, const QString& name, const RegistryValue& value);

    // What importing the file into an empty registry gives: key path to value name to value,
    // paths and names case-folded.
    using Contents = QMap<QString, QMap<QString, RegistryValue>>;
    Contents contents() const;

  private:
    class Reader;

    // A value, or lines kept as the file has them (a comment, a line that is not understood).
    struct Entry {
        bool isValue = true;
        QString name;
        RegistryValue value;
        QString comment; // "; ..." after the value on its line
        QString kept;    // the kept lines, joined by line ends
    };
    // The lines under one key line. A section without a path opens no key: its line deletes a
    // key and is followed by lines, and is kept as it stands.
    struct Section {
        QString path;
        QString comment; // what follows the closing bracket: a comment, as a rule
        QString keptHeader;
        QList<Entry> entries;
        bool deletesKey = false; // "[-path]": written back only to hold the lines after it
    };

    Section* findKey(const QString& keyPath);
    const Section* findKey(const QString& keyPath) const;

    QStringList preamble_; // comments and unreadable lines before the first key
    QList<Section> sections_;
};
