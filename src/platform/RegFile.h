#pragma once

#include "Registry.h"

#include <QList>
#include <QString>
#include <optional>

// A registry export file (.reg) held in memory: every key it names, in file order, with its
// values and its comment and deletion lines, so that writing it back loses nothing. Reads the
// "Windows Registry Editor Version 5.00" format in UTF-16 or UTF-8 and the older "REGEDIT4";
// writes the version 5 format the way a registry editor exports it (UTF-16LE with a byte-order
// mark, CR LF line ends), so that the editor imports it as it stands.
class RegFile {
public:
    // Keys are full paths as the file writes them, e.g. "HKEY_CURRENT_USER\SOFTWARE\x";
    // key paths and value names compare without regard to case, as in the registry.
    static std::optional<RegFile> parse(const QByteArray& bytes);
    QByteArray toBytes() const;

    bool hasKey(const QString& keyPath) const;
    void addKey(const QString& keyPath);
    std::optional<RegistryValue> value(const QString& keyPath, const QString& name) const;
    // Replaces the value where the file holds it, else appends it to the key (made if missing).
    void setValue(const QString& keyPath, const QString& name, const RegistryValue& value);

private:
    // A value, or a line kept as written (a comment, a value deletion "name"=-).
    struct Entry {
        QString name;
        RegistryValue value;
        QString verbatim;
    };
    struct Key {
        QString header; // text between the brackets; "-..." for a key deletion
        QList<Entry> entries;
    };

    Key* findKey(const QString& keyPath);
    const Key* findKey(const QString& keyPath) const;

    QStringList preamble_; // comments before the first key
    QList<Key> keys_;
};
