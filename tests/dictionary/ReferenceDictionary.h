#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>

// The dictionary rules written out as plainly as they read, slow and with nothing shared with
// the engine but the lower-casing rule: the oracle that the differential tests and the loader's
// fuzz target hold the engine to. `words` uses QString's ordering, which is ordinal by UTF-16
// code unit.
struct ReferenceDictionary {
    std::map<QString, QString> words;
    std::int32_t version = -1;

    // Adds the entries of one file given as its bytes; returns the load's error message, if any.
    std::optional<QString> load(const QByteArray& bytes);
    // The items that the analysis appends after clearing the list.
    QStringList translate(const QString& word, bool pieces) const;
    // The one item that the listing appends.
    QString listAll() const;

    // Steps of the load, open for tests of their own.
    static QString decode(const QByteArray& bytes);
    // windows-1251 bytes of a text; what the code page cannot hold becomes "?".
    static QByteArray encodeWindows1251(const QString& text);
    static QStringList lines(const QString& text);
    static std::optional<std::int32_t> parseVersion(const QString& line);
    static QStringList splitItems(const QString& text, QChar separator);
    static QString translationValue(const QString& item);
};
