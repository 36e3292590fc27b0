#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Makes large dictionary files that read like real ones, the same from the same seed on every
// machine: Russian-looking words built from prefixes, roots and endings (a fifth of them
// capitalised, as authors write headwords), translations of a few words, some over several
// lines; windows-1251, CR LF, version 1, ";" as delimiter. Entries average about 45 bytes.
class DictionaryGenerator {
  public:
    explicit DictionaryGenerator(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}

    // The whole file of `entries` distinct words.
    QByteArray dictionary(std::size_t entries);
    // A pasted text of `letters` UTF-16 units: lower-case words of the same kind, a space
    // between most of them.
    QString pastedText(qsizetype letters);

  private:
    std::uint64_t next();
    std::size_t below(std::size_t limit) { return static_cast<std::size_t>(next() % limit); }
    QString word();
    QString translation();

    std::uint64_t state_;
};
