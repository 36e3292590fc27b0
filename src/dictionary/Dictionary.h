#pragma once

// CONTRACT FILE: the public API below is fixed (other layers are written against it).
// The engine's owner fills in the layout comment, the private members and WordIndex internals.

#include "DictionaryError.h"
#include "LineList.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// The map from lower-cased word to translation, ordered by UTF-16 code unit.
class WordIndex {
public:
    std::size_t size() const;
    bool isEmpty() const { return size() == 0; }
    // Exact lookup by key; nothing when the key is absent.
    std::optional<QString> value(QStringView key) const;
    // Every entry in ascending ordinal UTF-16 order of the keys.
    void forEach(const std::function<void(QStringView key, QStringView value)>& visit) const;
};

class Dictionary {
public:
    Dictionary();
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Adds the entries of one dictionary file. Throws DictionaryError for a missing or malformed
    // file and FileReadError for one that exists but cannot be read.
    void Load(QString fileName);
    // Clears the list, then appends "word - translation" and, with pieces, the same for every
    // shorter piece of the word the dictionary knows. The word is looked up exactly as given.
    void Translate(QString word, LineList& out, bool pieces) const;
    // Clears the list, then appends one item holding every entry, each line ended by "\r\n".
    void ListAll(LineList& out) const;

    WordIndex words;
    std::int32_t version = -1;
};
