#include "VznConvert.h"

#include "Dictionary.h"
#include "DictionaryError.h"
#include "DictionaryText.h"
#include "LowerCase.h"
#include "StarDict.h"
#include "VznTool.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Automatic: windows-1251, the program's own, when it holds every character, else UTF-8.
enum class FileEncoding { Automatic, Utf8, Utf16, Windows1251 };

// Delimiters tried in turn when none is given: common ones first, all of them ASCII.
const char kDelimiterChoices[] = ";|#~@%&*=+/!$:_<>{}[]`\t";

// An entry read from a table or a StarDict index, as UTF-8 inside the bytes it was read from; a
// meaning's line breaks may be CR LF, LF or CR. `number` is its table line or index position.
struct SourceEntry {
    QByteArrayView word;
    QByteArrayView meaning;
    qsizetype number;
};

// The entries of one source and how an author finds one of them ("t.tsv:4", "d.idx: word 4").
struct Source {
    std::vector<SourceEntry> entries;
    std::function<QString(qsizetype number)> place;
    QByteArray arena; // the bytes of unescaped table entries
};

QString shownWord(QByteArrayView word) {
    return QStringLiteral("the word (") + QString::fromUtf8(word) + u')';
}

// The words the program would refuse, each with its place; empty when there are none. The
// repeats need every word lower-cased, so they are looked for only when asked.
QStringList refusedWords(const Source& source, bool repeats) {
    QStringList refusals;
    QHash<QString, qsizetype> seen;
    for (const SourceEntry& entry : source.entries) {
        const QByteArrayView word = entry.word;
        const auto at = [&] { return source.place(entry.number) + QStringLiteral(": "); };
        if (word.isEmpty()) {
            refusals += at() + QStringLiteral("the word is empty");
        } else if (word.contains(' ')) {
            refusals += at() + shownWord(word) + QStringLiteral(" holds a space");
        } else if (word.contains('^') || word.contains('\r') || word.contains('\n')) {
            refusals += at() + shownWord(word) + QStringLiteral(" holds a line break or ^");
        } else if (word.contains('\0') || entry.meaning.contains('\0')) {
            refusals += at() + shownWord(word) +
                        QStringLiteral(" or its meaning holds a NUL character, which ends a dictionary file");
        } else if (repeats) {
            const QString key = lowerCaseKey(QString::fromUtf8(word));
            const auto first = seen.constFind(key);
            if (first != seen.constEnd())
                refusals += at() + shownWord(word) + QStringLiteral(" repeats, lower-cased, the word at ") +
                            source.place(*first);
            else
                seen.insert(key, entry.number);
        }
    }
    return refusals;
}

// Whether refusedWords would find anything but repeats: one pass over each word's bytes and one
// search of each meaning, where refusedWords searches every word for each byte in turn.
bool anyRefusedWord(const Source& source) {
    static const std::array<bool, 256> refused = [] {
        std::array<bool, 256> bytes{};
        for (const char c : {' ', '^', '\r', '\n', '\0'})
            bytes[static_cast<unsigned char>(c)] = true;
        return bytes;
    }();
    return std::any_of(source.entries.begin(), source.entries.end(), [](const SourceEntry& entry) {
        return entry.word.isEmpty() ||
               std::any_of(entry.word.begin(), entry.word.end(),
                           [](char c) { return refused[static_cast<unsigned char>(c)]; }) ||
               entry.meaning.contains('\0');
    });
}

// A delimiter that no word or meaning holds; ';' when every choice occurs (items that hold it
// are then quoted).
QByteArray chooseDelimiter(const Source& source) {
    // The first choice is nearly always free: the C library's search for a byte says so fastest.
    const char first = kDelimiterChoices[0];
    if (std::none_of(source.entries.begin(), source.entries.end(), [first](const SourceEntry& entry) {
            return entry.word.contains(first) || entry.meaning.contains(first);
        }))
        return QByteArray(1, first);
    bool used[256] = {};
    for (const SourceEntry& entry : source.entries) {
        for (const char c : entry.word)
            used[static_cast<unsigned char>(c)] = true;
        for (const char c : entry.meaning)
            used[static_cast<unsigned char>(c)] = true;
    }
    for (const char* c = kDelimiterChoices; *c; ++c)
        if (!used[static_cast<unsigned char>(*c)])
            return QByteArray(1, *c);
    return QByteArray(";");
}

char* putQuoted(char* out, QByteArrayView text) {
    *out++ = '"';
    for (const char c : text) {
        if (c == '"')
            *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    return out;
}

char* put(char* out, QByteArrayView text) {
    if (!text.isEmpty())
        std::memcpy(out, text.data(), static_cast<std::size_t>(text.size()));
    return out + text.size();
}

void appendQuoted(QByteArray& out, QByteArrayView text) {
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// The dictionary file's text (UTF-8 after its byte-order mark), by the loader's rules read
// backwards: a meaning's lines become lines of the file; a line that opens with a quotation mark
// or holds a caret is quoted, and so is an item that opens with one or holds the delimiter. An
// item quoted as a whole must be followed by the delimiter at once, so the next entry then goes
// on the same line. Blank lines inside a meaning cannot be written: `lostBlankLines` says so.
QByteArray dictionaryText(const Source& source, QByteArrayView delimiter, bool& lostBlankLines) {
    const QByteArray head = "\xEF\xBB\xBFVyaznoslov\r\n1\r\n" + delimiter.toByteArray() + "\r\n";
    if (source.entries.empty())
        return head + "-\r\n"; // a data section without any item
    // Written straight into room for the most it can take: every byte of an item doubled by
    // quoting, each line break grown to CR LF, quotation marks and delimiters.
    qsizetype most = head.size();
    for (const SourceEntry& entry : source.entries)
        most += 2 * (entry.word.size() + entry.meaning.size()) + 3 * delimiter.size() + 8;
    QByteArray text(most, Qt::Uninitialized);
    char* out = put(text.data(), head);
    // A meaning quoted line by line and then as a whole can take more; the room grows then.
    const auto ensureRoom = [&](qsizetype size) {
        const qsizetype at = out - text.data();
        if (text.size() - at < size) {
            text.resize(std::max(at + size, text.size() + text.size() / 2));
            out = text.data() + at;
        }
    };
    // The bytes that make a meaning other than plain: a caret, a line end and a one-byte delimiter.
    std::array<bool, 256> special{};
    special['^'] = special['\r'] = special['\n'] = true;
    if (delimiter.size() == 1)
        special[static_cast<unsigned char>(delimiter[0])] = true;
    QByteArray meaning;
    for (const SourceEntry& entry : source.entries) {
        ensureRoom(2 * (entry.word.size() + entry.meaning.size()) + 3 * delimiter.size() + 8);
        out = put(out, delimiter);
        // Words are short: a plain loop finds a one-byte delimiter sooner than a call to search.
        const bool wordHoldsDelimiter =
            delimiter.size() == 1
                ? std::find(entry.word.begin(), entry.word.end(), delimiter[0]) != entry.word.end()
                : entry.word.contains(delimiter);
        if (entry.word.startsWith('"') || wordHoldsDelimiter)
            out = putQuoted(out, entry.word);
        else
            out = put(out, entry.word);
        out = put(out, delimiter);
        const QByteArrayView raw = entry.meaning;
        bool plain = !raw.startsWith('"') && (delimiter.size() == 1 || !raw.contains(delimiter));
        for (const char c : raw) {
            if (special[static_cast<unsigned char>(c)]) {
                plain = false;
                break;
            }
        }
        if (plain) {
            out = put(out, raw);
            *out++ = '\r';
            *out++ = '\n';
            continue;
        }
        meaning.truncate(0);
        for (qsizetype start = 0, line = 0;; ++line) {
            qsizetype end = start;
            while (end < raw.size() && raw[end] != '\r' && raw[end] != '\n')
                ++end;
            const QByteArrayView piece = raw.sliced(start, end - start);
            if (line > 0 && piece.isEmpty()) {
                lostBlankLines = true;
            } else {
                if (line > 0)
                    meaning += "\r\n";
                if (piece.startsWith('"') || piece.contains('^'))
                    appendQuoted(meaning, piece);
                else
                    meaning += piece;
            }
            if (end >= raw.size())
                break;
            start = end + (raw[end] == '\r' && end + 1 < raw.size() && raw[end + 1] == '\n' ? 2 : 1);
        }
        ensureRoom(2 * meaning.size() + 4);
        if (meaning.startsWith('"') || meaning.contains(delimiter)) {
            out = putQuoted(out, meaning);
        } else {
            out = put(out, meaning);
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    text.truncate(out - text.constData());
    return text;
}

// UTF-8 (after its byte-order mark, and valid) as windows-1251, byte by byte through a table of
// the code page; nothing when a character is not in it.
std::optional<QByteArray> asWindows1251(QByteArrayView utf8) {
    static const std::vector<std::int16_t> byteOf = [] {
        std::vector<std::int16_t> table(0x10000, -1);
        for (int b = 0; b < 256; ++b)
            table[kWindows1251[static_cast<std::size_t>(b)]] = static_cast<std::int16_t>(b);
        return table;
    }();
    const auto* data = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype size = utf8.size();
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 3; i < size;) {
        // Most of a dictionary is ASCII: eight bytes at a time while none has its top bit set,
        // then up to sixteen bytes one character at a time.
        std::uint64_t eight = 0;
        while (i + 8 <= size && (std::memcpy(&eight, data + i, 8), (eight & 0x8080808080808080ULL) == 0)) {
            std::memcpy(out, data + i, 8);
            out += 8;
            i += 8;
        }
        for (const qsizetype stop = std::min(size, i + 16); i < stop;) {
            const unsigned char b = data[i];
            std::uint32_t code = b;
            if (b < 0x80) {
                *out++ = static_cast<char>(b);
                ++i;
                continue;
            }
            if (b < 0xE0 && i + 1 < size) {
                code = (b & 0x1Fu) << 6 | (data[i + 1] & 0x3Fu);
                i += 2;
            } else if (b < 0xF0 && i + 2 < size) {
                code = (b & 0x0Fu) << 12 | (data[i + 1] & 0x3Fu) << 6 | (data[i + 2] & 0x3Fu);
                i += 3;
            } else {
                return std::nullopt;
            }
            const std::int16_t mapped = byteOf[code];
            if (mapped < 0)
                return std::nullopt;
            *out++ = static_cast<char>(mapped);
        }
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

std::optional<QByteArray> encoded(QByteArray utf8, FileEncoding encoding, QString& problem) {
    if (encoding == FileEncoding::Automatic) {
        if (std::optional<QByteArray> narrow = asWindows1251(utf8))
            return narrow;
        return utf8;
    }
    if (encoding == FileEncoding::Utf8)
        return utf8;
    if (encoding == FileEncoding::Windows1251)
        if (std::optional<QByteArray> narrow = asWindows1251(utf8))
            return narrow;
    const QString text = QString::fromUtf8(QByteArrayView(utf8).sliced(3));
    if (encoding == FileEncoding::Utf16) {
        QByteArray bytes("\xFF\xFE", 2);
        bytes.resize(2 + text.size() * 2);
        for (qsizetype i = 0; i < text.size(); ++i) {
            bytes[2 + 2 * i] = static_cast<char>(text[i].unicode() & 0xFF);
            bytes[3 + 2 * i] = static_cast<char>(text[i].unicode() >> 8);
        }
        return bytes;
    }
    static const QHash<char16_t, char> byteOf = [] {
        QHash<char16_t, char> table;
        for (int b = 0; b < 256; ++b)
            table.insert(kWindows1251[static_cast<std::size_t>(b)], static_cast<char>(b));
        return table;
    }();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto found = byteOf.constFind(text[i].unicode());
        if (found == byteOf.constEnd()) {
            const qsizetype lineStart = text.lastIndexOf(u'\n', i) + 1;
            const qsizetype lineEnd = text.indexOf(u'\r', i);
            problem = QStringLiteral("windows-1251 has no character U+") +
                      QString::number(text[i].unicode(), 16).toUpper().rightJustified(4, u'0') +
                      QStringLiteral(", in: ") +
                      text.mid(lineStart, (lineEnd < 0 ? text.size() : lineEnd) - lineStart) +
                      QStringLiteral("\nchoose --encoding utf-8 or utf-16");
            return std::nullopt;
        }
        bytes[i] = *found;
    }
    return bytes;
}

// Has the program's own loader read the new file's bytes before anything is written: the file
// is written only when the loader takes exactly `words` words.
std::optional<QString> checkLoads(const QByteArray& bytes, std::size_t words) {
    Dictionary dictionary;
    try {
        dictionary.LoadBytes(bytes);
    } catch (const DictionaryError& error) {
        return QStringLiteral("the new file would not load (") + error.message() + u')';
    }
    if (dictionary.words.size() != words)
        return QStringLiteral("the new file would load other entries");
    return std::nullopt;
}

class ConvertRun {
  public:
    ConvertRun(QIODevice& out, QIODevice& err) : out_(out), err_(err) {}

    // Turns entries into a dictionary file; nothing is written when any word is refused.
    int writeDictionary(const Source& source, const QString& outputFile, std::optional<QChar> delimiter,
                        FileEncoding encoding) {
        // Repeats are looked for here only when there is something to report anyway.
        if (anyRefusedWord(source) && refuse(refusedWords(source, true)))
            return VznDictionaryFailed;
        bool lostBlankLines = false;
        QByteArray text = dictionaryText(
            source, delimiter ? QString(*delimiter).toUtf8() : chooseDelimiter(source), lostBlankLines);
        QString problem;
        const std::optional<QByteArray> bytes = encoded(std::move(text), encoding, problem);
        if (!bytes) {
            writeError(QStringLiteral("vzn: ") + problem + QStringLiteral("; nothing written\n"));
            return VznDictionaryFailed;
        }
        // The program itself says whether it takes the file; it finds repeated words the fastest.
        const std::optional<QString> failure = checkLoads(*bytes, source.entries.size());
        if (failure) {
            if (refuse(refusedWords(source, true)))
                return VznDictionaryFailed;
            writeError(QStringLiteral("vzn: ") + *failure + QStringLiteral("; nothing written\n"));
            return VznDictionaryFailed;
        }
        if (lostBlankLines)
            writeError(QStringLiteral("vzn: warning: blank lines inside meanings are left out: a dictionary "
                                      "file cannot hold them\n"));
        if (!saveFile(outputFile, *bytes))
            return VznFileUnreadable;
        const std::size_t words = source.entries.size();
        out_.write(outputFile.toUtf8() + ": " + QByteArray::number(static_cast<qulonglong>(words)) +
                   (words == 1 ? " word\n" : " words\n"));
        return VznSuccess;
    }

    // A table of "word<TAB>meaning" lines in UTF-8; `bytes` keeps the file.
    int importTable(const QString& file, QByteArray& bytes, Source& source) {
        if (const int status = readFile(file, bytes))
            return status;
        const qsizetype skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        QStringList problems;
        struct Offsets {
            qsizetype word, wordSize, meaning, meaningSize, line;
        };
        std::vector<Offsets> offsets;
        qsizetype lineNumber = 0;
        for (qsizetype start = skip; start < bytes.size();) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            ++lineNumber;
            QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
            start = end + 1;
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            const QString place = file + u':' + QString::number(lineNumber);
            if (!QByteArrayView(line).isValidUtf8()) {
                problems += place + QStringLiteral(": not UTF-8 text");
                continue;
            }
            const qsizetype tab = line.indexOf('\t');
            if (tab < 0) {
                problems += place + QStringLiteral(": no tab between the word and its meaning");
                continue;
            }
            Offsets entry{source.arena.size(), 0, 0, 0, lineNumber};
            appendUnescaped(source.arena, line.first(tab));
            entry.wordSize = source.arena.size() - entry.word;
            entry.meaning = source.arena.size();
            appendUnescaped(source.arena, line.sliced(tab + 1));
            entry.meaningSize = source.arena.size() - entry.meaning;
            offsets.push_back(entry);
        }
        if (!problems.isEmpty()) {
            writeError(problems.join(u'\n') + QStringLiteral("\nvzn: nothing written\n"));
            return VznDictionaryFailed;
        }
        const QByteArrayView arena(source.arena);
        for (const Offsets& entry : offsets)
            source.entries.push_back(SourceEntry{arena.sliced(entry.word, entry.wordSize),
                                                 arena.sliced(entry.meaning, entry.meaningSize), entry.line});
        source.place = [file](qsizetype line) { return file + u':' + QString::number(line); };
        return VznSuccess;
    }

    // A StarDict dictionary; `files` keeps its bytes.
    int importStarDict(const QString& ifoFile, StarDictFiles& files, Source& source) {
        const QString base = ifoFile.endsWith(QStringLiteral(".ifo")) ? ifoFile.chopped(4) : ifoFile;
        if (const int status = readFile(ifoFile, files.ifo))
            return status;
        if (!QFileInfo(base + QStringLiteral(".idx")).isFile() &&
            QFileInfo(base + QStringLiteral(".idx.gz")).isFile()) {
            writeError(base + QStringLiteral(".idx.gz: a compressed index; unpack it first (gunzip -k)\n"));
            return VznDictionaryFailed;
        }
        if (!QFileInfo(base + QStringLiteral(".dict")).isFile() &&
            QFileInfo(base + QStringLiteral(".dict.dz")).isFile()) {
            writeError(base +
                       QStringLiteral(".dict.dz: compressed articles; unpack them first (dictzip -dk)\n"));
            return VznDictionaryFailed;
        }
        if (const int status = readFile(base + QStringLiteral(".idx"), files.idx))
            return status;
        if (const int status = readFile(base + QStringLiteral(".dict"), files.dict))
            return status;
        StarDictContents contents;
        const QString problem = readStarDict(files, contents);
        if (!problem.isEmpty()) {
            writeError(base + problem + u'\n');
            return VznDictionaryFailed;
        }
        source.entries.reserve(contents.entries.size());
        for (std::size_t i = 0; i < contents.entries.size(); ++i)
            source.entries.push_back(SourceEntry{contents.entries[i].word, contents.entries[i].article,
                                                 static_cast<qsizetype>(i + 1)});
        source.place = [base](qsizetype n) {
            return base + QStringLiteral(".idx: word ") + QString::number(n);
        };
        return VznSuccess;
    }

    int exportStarDict(const QString& file, const QString& outputDir, QString name) {
        Dictionary dictionary;
        try {
            dictionary.Load(file);
        } catch (const DictionaryError& error) {
            writeError(error.message() + QStringLiteral(" (") + file + QStringLiteral(")\n"));
            return VznDictionaryFailed;
        } catch (const FileReadError& error) {
            writeError(error.message() + u'\n');
            return VznFileUnreadable;
        }
        if (name.isEmpty())
            name = QFileInfo(file).completeBaseName();
        StarDictWriter writer;
        // UTF-8 takes up to twice the bytes of windows-1251 text, and most of it is meanings.
        const qint64 fileSize = QFileInfo(file).size();
        writer.reserve(dictionary.words.size(), static_cast<qsizetype>(fileSize / 2),
                       static_cast<qsizetype>(fileSize + fileSize / 2));
        QString problem;
        dictionary.words.forEachUtf8([&](QByteArrayView key, QByteArrayView value, bool encodable) {
            problem = encodable ? writer.addUtf8(key, value)
                                : QStringLiteral("the entry (") + QString::fromUtf8(key) +
                                      QStringLiteral(") holds a lone surrogate, which UTF-8 and so StarDict "
                                                     "cannot carry");
            return problem.isEmpty();
        });
        if (!problem.isEmpty()) {
            writeError(file + QStringLiteral(": ") + problem + QStringLiteral("; nothing written\n"));
            return VznDictionaryFailed;
        }
        StarDictFiles files;
        writer.finish(name, files);
        if (!QDir().mkpath(outputDir)) {
            writeError(outputDir + QStringLiteral(": cannot make the folder\n"));
            return VznFileUnreadable;
        }
        const QString base = QDir(outputDir).filePath(name);
        if (!saveFile(base + QStringLiteral(".dict"), files.dict) ||
            !saveFile(base + QStringLiteral(".idx"), files.idx) ||
            !saveFile(base + QStringLiteral(".ifo"), files.ifo))
            return VznFileUnreadable;
        const auto words = static_cast<qulonglong>(dictionary.words.size());
        out_.write(base.toUtf8() + ".ifo: " + QByteArray::number(words) +
                   (words == 1 ? " word\n" : " words\n"));
        return VznSuccess;
    }

  private:
    bool refuse(const QStringList& refusals) {
        if (refusals.isEmpty())
            return false;
        writeError(refusals.join(u'\n') + QStringLiteral("\nvzn: ") + QString::number(refusals.size()) +
                   (refusals.size() == 1 ? QStringLiteral(" word") : QStringLiteral(" words")) +
                   QStringLiteral(" the program would refuse; nothing written\n"));
        return true;
    }

    // "\n" is a line break, "\t" a tab, "\\" a backslash; any other backslash stays.
    static void appendUnescaped(QByteArray& out, QByteArrayView text) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) {
                const char next = text[i + 1];
                if (next == 'n' || next == 't' || next == '\\') {
                    out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                    ++i;
                    continue;
                }
            }
            out += text[i];
        }
    }

    // Read, not mapped: a file that another program shortens meanwhile gives an error, never a
    // crash.
    int readFile(const QString& name, QByteArray& bytes) {
        if (!QFileInfo(name).isFile()) {
            writeError(name + QStringLiteral(": no such file\n"));
            return VznDictionaryFailed;
        }
        auto file = std::make_unique<QFile>(name);
        if (!file->open(QIODevice::ReadOnly)) {
            writeError(name + QStringLiteral(": ") + file->errorString() + u'\n');
            return VznFileUnreadable;
        }
        bytes = file->readAll();
        if (file->error() != QFileDevice::NoError) {
            writeError(name + QStringLiteral(": ") + file->errorString() + u'\n');
            return VznFileUnreadable;
        }
        return VznSuccess;
    }

    bool saveFile(const QString& name, const QByteArray& bytes) {
        QSaveFile file(name);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            return true;
        writeError(name + QStringLiteral(": ") + file.errorString() + u'\n');
        return false;
    }

    void writeError(const QString& text) { writeVznError(out_, err_, text); }

    QIODevice& out_;
    QIODevice& err_;
};

} // namespace

int runConvertCommand(const QStringList& arguments, QIODevice& out, QIODevice& err,
                      const std::function<int(const QString&)>& wrongUsage,
                      const std::function<void()>& showHelp) {
    const bool importing = arguments.first() == u"import";
    const QCommandLineOption tsv(QStringLiteral("tsv"));
    const QCommandLineOption stardict(QStringLiteral("stardict"));
    const QCommandLineOption output(QStringLiteral("o"), QString(), QStringLiteral("OUT"));
    const QCommandLineOption delimiter(QStringLiteral("delimiter"), QString(), QStringLiteral("C"));
    const QCommandLineOption encoding(QStringLiteral("encoding"), QString(), QStringLiteral("ENC"));
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(stardict);
    parser.addOption(help);
    if (importing) {
        parser.addOption(tsv);
        parser.addOption(output);
        parser.addOption(delimiter);
        parser.addOption(encoding);
    } else {
        parser.addOption(name);
    }
    if (!parser.parse(arguments))
        return wrongUsage(parser.errorText());
    if (parser.isSet(help)) {
        showHelp();
        return VznSuccess;
    }
    const QStringList positional = parser.positionalArguments();
    ConvertRun run(out, err);
    if (!importing) {
        if (!parser.isSet(stardict) || positional.size() != 2)
            return wrongUsage(QStringLiteral("export needs --stardict, a FILE and an OUTDIR"));
        const QString bookName = parser.value(name);
        if (parser.isSet(name) && (bookName.isEmpty() || bookName.contains(u'/') ||
                                   bookName.contains(u'\\') || bookName.startsWith(u'.')))
            return wrongUsage(QStringLiteral("--name must be a plain file name"));
        return run.exportStarDict(positional[0], positional[1], bookName);
    }
    if (parser.isSet(tsv) == parser.isSet(stardict) || positional.size() != 1)
        return wrongUsage(QStringLiteral("import needs either --tsv or --stardict, and one FILE"));
    std::optional<QChar> chosenDelimiter;
    if (parser.isSet(delimiter)) {
        const QString value = parser.value(delimiter);
        if (value.size() != 1 || value[0] == u'"' || value[0] == u'^' || value[0] == u'\r' ||
            value[0] == u'\n' || value[0] == QChar(0) || value[0].isSurrogate())
            return wrongUsage(
                QStringLiteral("--delimiter must be one character other than \", ^ and a line break"));
        chosenDelimiter = value[0];
    }
    FileEncoding fileEncoding = FileEncoding::Automatic;
    if (parser.isSet(encoding)) {
        const QString value = parser.value(encoding).toLower();
        if (value == u"utf-16")
            fileEncoding = FileEncoding::Utf16;
        else if (value == u"windows-1251" || value == u"cp1251")
            fileEncoding = FileEncoding::Windows1251;
        else if (value == u"utf-8")
            fileEncoding = FileEncoding::Utf8;
        else
            return wrongUsage(QStringLiteral("--encoding must be utf-8, utf-16 or windows-1251"));
    }
    const QString input = positional[0];
    QString outputFile = parser.value(output);
    if (outputFile.isEmpty()) {
        const QFileInfo info(input);
        outputFile = info.dir().filePath(info.completeBaseName() + QStringLiteral(".vzn"));
    }
    if (QFileInfo(outputFile).absoluteFilePath() == QFileInfo(input).absoluteFilePath())
        return wrongUsage(QStringLiteral("the output would replace the input; choose another with -o"));
    Source source;
    QByteArray table;
    StarDictFiles starDict;
    const int status = parser.isSet(tsv) ? run.importTable(input, table, source)
                                         : run.importStarDict(input, starDict, source);
    if (status != VznSuccess)
        return status;
    return run.writeDictionary(source, outputFile, chosenDelimiter, fileEncoding);
}
