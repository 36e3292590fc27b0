#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

// The text of a dictionary file as the loader works on it. A file without a byte-order mark is
// windows-1251 and keeps its bytes, one byte being one code unit; every other file becomes
// UTF-16. Either way the text ends at its first NUL.
struct DictionaryText {
    bool isWide = false;
    QByteArray narrow; // windows-1251 code units, when !isWide
    QString wide;      // UTF-16 code units, when isWide

    qsizetype size() const { return isWide ? wide.size() : narrow.size(); }
};

// Reads a whole dictionary file and decodes it by its first bytes. Throws DictionaryError with
// the missing-file message when nothing that is a file stands at the name, and FileReadError
// when the file exists but cannot be read.
DictionaryText readDictionaryFile(const QString& fileName, const QString& missingFileMessage);

// Decodes the bytes of a dictionary file: FF FE is UTF-16LE, FE FF UTF-16BE, EF BB BF UTF-8
// (strictly: any invalid sequence makes the whole text empty), anything else windows-1251.
// The first `zeroFree` bytes are known to hold no zero byte (the reader looked already).
DictionaryText decodeDictionaryBytes(QByteArray bytes, qsizetype zeroFree = 0);

// Asks for transparent huge pages (2 MiB, madvise MADV_HUGEPAGE) for the inside of a large buffer
// before it is first written: tens of megabytes then cost a few page faults instead of thousands
// (benchmark Load in bench/bench_dictionary.cpp). Only a hint; nothing changes where the system
// does not take it.
void adviseLargePages(void* data, std::size_t size);

// Prefaults the whole pages inside [data, data + size) at once (madvise MADV_POPULATE_WRITE), as
// the first write to each would fault it in, without changing what they hold: one call instead
// of a page fault for each page. Only a hint as well.
void prefaultPages(void* data, std::size_t size);

// The Unicode character of each windows-1251 byte (0x98, which the code page leaves undefined,
// becomes U+0098), and the same lower-cased by the program's one lower-casing rule.
extern const std::array<char16_t, 256> kWindows1251;
extern const std::array<char16_t, 256> kWindows1251Lower;
