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
#include <QTemporaryFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

enum class FileEncoding { Utf8, Utf16, Windows1251 };

// Delimiters tried in turn when none is given: common ones first, all of them ASCII.
const char16_t kDelimiterChoices[] = u";|#~@%&*=+/!$:_<>{}[]`\t";

// An entry read from a table or a StarDict index, with the place an author would look for it.
struct SourceEntry {
    ConvertedEntry entry;
    QString place; // "FILE:LINE" or "FILE: word N"
};

QString lineBreaksNormalised(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            result += QStringLiteral("\r\n");
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The value the loader makes of a meaning: later empty lines disappear.
QString loadedMeaning(const QString& meaning, bool* lostBlankLine = nullptr) {
    const QStringList pieces = meaning.split(QStringLiteral("\r\n"));
    QString value = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        if (pieces[i].isEmpty()) {
            if (lostBlankLine)
                *lostBlankLine = true;
            continue;
        }
        value += QStringLiteral("\r\n") + pieces[i];
    }
    return value;
}

// The words the program would refuse, each with its place; empty when there are none.
QStringList refusedWords(const std::vector<SourceEntry>& entries) {
    QStringList refusals;
    QHash<QString, qsizetype> seen;
    seen.reserve(static_cast<qsizetype>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SourceEntry& source = entries[i];
        const QString& word = source.entry.word;
        const QString shown = QStringLiteral("the word (") + word + u')';
        if (word.isEmpty()) {
            refusals += source.place + QStringLiteral(": the word is empty");
        } else if (word.contains(u' ')) {
            refusals += source.place + QStringLiteral(": ") + shown + QStringLiteral(" holds a space");
        } else if (word.contains(u'^') || word.contains(u'\r') || word.contains(u'\n')) {
            refusals +=
                source.place + QStringLiteral(": ") + shown + QStringLiteral(" holds a line break or ^");
        } else if (word.contains(QChar(0)) || source.entry.meaning.contains(QChar(0))) {
            refusals += source.place + QStringLiteral(": ") + shown +
                        QStringLiteral(" or its meaning holds a NUL character, which ends a dictionary file");
        } else {
            const QString key = lowerCaseKey(word);
            const auto first = seen.constFind(key);
            if (first != seen.constEnd())
                refusals += source.place + QStringLiteral(": ") + shown +
                            QStringLiteral(" repeats, lower-cased, the word at ") +
                            entries[static_cast<std::size_t>(*first)].place;
            else
                seen.insert(key, static_cast<qsizetype>(i));
        }
    }
    return refusals;
}

QString quoted(const QString& text) {
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Chooses a delimiter that no word or meaning holds; ';' when every choice occurs (items that
// hold it are then quoted).
QChar chooseDelimiter(const std::vector<SourceEntry>& entries) {
    bool used[128] = {};
    for (const SourceEntry& source : entries)
        for (const QString* text : {&source.entry.word, &source.entry.meaning})
            for (const QChar c : *text)
                if (c.unicode() < 128)
                    used[c.unicode()] = true;
    for (const char16_t* c = kDelimiterChoices; *c; ++c)
        if (!used[*c])
            return QChar(*c);
    return QChar(u';');
}

// The dictionary file's text holding the entries, by the loader's rules read backwards: a meaning's
// lines become lines of the file; a line that opens with a quotation mark or holds a caret is
// quoted, and so is an item that opens with one or holds the delimiter. An item quoted as a
// whole must be followed by the delimiter at once, so the next entry goes on the same line.
QString dictionaryText(const std::vector<SourceEntry>& entries, QChar delimiter) {
    QString text = QStringLiteral("Vyaznoslov\r\n1\r\n") + delimiter + QStringLiteral("\r\n");
    if (entries.empty())
        return text + QStringLiteral("-\r\n"); // a data section without any item
    for (const SourceEntry& source : entries) {
        const QString& word = source.entry.word;
        QStringList lines = source.entry.meaning.split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0 && lines[i].isEmpty()) {
                lines.removeAt(i--);
                continue;
            }
            if (lines[i].startsWith(u'"') || lines[i].contains(u'^'))
                lines[i] = quoted(lines[i]);
        }
        const QString meaning = lines.join(QStringLiteral("\r\n"));
        const bool quoteMeaning = meaning.startsWith(u'"') || meaning.contains(delimiter);
        text += delimiter;
        text += word.startsWith(u'"') || word.contains(delimiter) ? quoted(word) : word;
        text += delimiter;
        text += quoteMeaning ? quoted(meaning) : meaning;
        if (!quoteMeaning)
            text += QStringLiteral("\r\n");
    }
    return text;
}

std::optional<QByteArray> encoded(const QString& text, FileEncoding encoding, QString& problem) {
    switch (encoding) {
    case FileEncoding::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case FileEncoding::Utf16: {
        QByteArray bytes("\xFF\xFE", 2);
        bytes.resize(2 + text.size() * 2);
        for (qsizetype i = 0; i < text.size(); ++i) {
            bytes[2 + 2 * i] = static_cast<char>(text[i].unicode() & 0xFF);
            bytes[3 + 2 * i] = static_cast<char>(text[i].unicode() >> 8);
        }
        return bytes;
    }
    case FileEncoding::Windows1251: {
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
    }
    return std::nullopt;
}

// Loads the new file's bytes with the engine and compares what it holds with the entries:
// the file is written only when the program reads exactly them.
bool loadsAsIntended(const QByteArray& bytes, const std::vector<SourceEntry>& entries) {
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("vzn-import-XXXXXX.vzn")));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.close();
    Dictionary dictionary;
    try {
        dictionary.Load(file.fileName());
    } catch (const std::exception&) {
        return false;
    }
    std::vector<std::pair<QString, QString>> expected;
    expected.reserve(entries.size());
    for (const SourceEntry& source : entries)
        expected.emplace_back(lowerCaseKey(source.entry.word), loadedMeaning(source.entry.meaning));
    std::sort(expected.begin(), expected.end());
    if (dictionary.words.size() != expected.size())
        return false;
    std::size_t i = 0;
    bool same = true;
    dictionary.words.forEach([&](QStringView key, QStringView value) {
        same = same && key == expected[i].first && value == expected[i].second;
        ++i;
    });
    return same;
}

class ConvertRun {
  public:
    ConvertRun(QIODevice& out, QIODevice& err) : out_(out), err_(err) {}

    // Turns entries into a dictionary file; nothing is written when any word is refused.
    int writeDictionary(const std::vector<SourceEntry>& entries, const QString& outputFile,
                        std::optional<QChar> delimiter, FileEncoding encoding) {
        const QStringList refusals = refusedWords(entries);
        if (!refusals.isEmpty()) {
            writeError(refusals.join(u'\n') + QStringLiteral("\nvzn: ") + QString::number(refusals.size()) +
                       (refusals.size() == 1 ? QStringLiteral(" word") : QStringLiteral(" words")) +
                       QStringLiteral(" the program would refuse; nothing written\n"));
            return VznDictionaryFailed;
        }
        bool lostBlankLines = false;
        for (const SourceEntry& source : entries)
            loadedMeaning(source.entry.meaning, &lostBlankLines);
        if (lostBlankLines)
            writeError(QStringLiteral("vzn: warning: blank lines inside meanings are left out: a dictionary "
                                      "file cannot hold them\n"));
        QString problem;
        const std::optional<QByteArray> bytes =
            encoded(dictionaryText(entries, delimiter.value_or(chooseDelimiter(entries))), encoding, problem);
        if (!bytes) {
            writeError(QStringLiteral("vzn: ") + problem + QStringLiteral("; nothing written\n"));
            return VznDictionaryFailed;
        }
        if (!loadsAsIntended(*bytes, entries)) {
            writeError(
                QStringLiteral("vzn: the new file would not load as these entries; nothing written\n"));
            return VznDictionaryFailed;
        }
        if (!saveFile(outputFile, *bytes))
            return VznFileUnreadable;
        out_.write(outputFile.toUtf8() + ": " + QByteArray::number(static_cast<qulonglong>(entries.size())) +
                   (entries.size() == 1 ? " word\n" : " words\n"));
        return VznSuccess;
    }

    // A table of "word<TAB>meaning" lines in UTF-8.
    int importTable(const QString& file, std::vector<SourceEntry>& entries) {
        QByteArray bytes;
        if (const int status = readFile(file, bytes))
            return status;
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        QStringList problems;
        qsizetype lineNumber = 0;
        for (qsizetype start = 0; start < bytes.size();) {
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
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = decoder.decode(line);
            if (decoder.hasError()) {
                problems += place + QStringLiteral(": not UTF-8 text");
                continue;
            }
            const qsizetype tab = text.indexOf(u'\t');
            if (tab < 0) {
                problems += place + QStringLiteral(": no tab between the word and its meaning");
                continue;
            }
            entries.push_back(SourceEntry{{unescaped(text.left(tab)), unescaped(text.mid(tab + 1))}, place});
        }
        if (!problems.isEmpty()) {
            writeError(problems.join(u'\n') + QStringLiteral("\nvzn: nothing written\n"));
            return VznDictionaryFailed;
        }
        return VznSuccess;
    }

    int importStarDict(const QString& ifoFile, std::vector<SourceEntry>& entries) {
        const QString base = ifoFile.endsWith(QStringLiteral(".ifo")) ? ifoFile.chopped(4) : ifoFile;
        StarDictFiles files;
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
        entries.reserve(contents.entries.size());
        for (std::size_t i = 0; i < contents.entries.size(); ++i)
            entries.push_back(SourceEntry{std::move(contents.entries[i]),
                                          base + QStringLiteral(".idx: word ") + QString::number(i + 1)});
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
        std::vector<ConvertedEntry> entries;
        entries.reserve(dictionary.words.size());
        dictionary.words.forEach([&](QStringView key, QStringView value) {
            entries.push_back(ConvertedEntry{key.toString(), value.toString()});
        });
        StarDictFiles files;
        const QString problem = makeStarDict(entries, name, files);
        if (!problem.isEmpty()) {
            writeError(file + QStringLiteral(": ") + problem + QStringLiteral("; nothing written\n"));
            return VznDictionaryFailed;
        }
        if (!QDir().mkpath(outputDir)) {
            writeError(outputDir + QStringLiteral(": cannot make the folder\n"));
            return VznFileUnreadable;
        }
        const QString base = QDir(outputDir).filePath(name);
        if (!saveFile(base + QStringLiteral(".dict"), files.dict) ||
            !saveFile(base + QStringLiteral(".idx"), files.idx) ||
            !saveFile(base + QStringLiteral(".ifo"), files.ifo))
            return VznFileUnreadable;
        out_.write(base.toUtf8() + ".ifo: " + QByteArray::number(static_cast<qulonglong>(entries.size())) +
                   (entries.size() == 1 ? " word\n" : " words\n"));
        return VznSuccess;
    }

    void writeError(const QString& text) {
        if (auto* file = qobject_cast<QFileDevice*>(&out_))
            file->flush();
        err_.write(text.toUtf8());
    }

  private:
    // "\n" is a line break, "\t" a tab, "\\" a backslash; any other backslash stays.
    static QString unescaped(const QString& text) {
        if (!text.contains(u'\\'))
            return lineBreaksNormalised(text);
        QString result;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\\' && i + 1 < text.size()) {
                const QChar next = text[i + 1];
                if (next == u'n' || next == u't' || next == u'\\') {
                    result += next == u'n'   ? QStringLiteral("\r\n")
                              : next == u't' ? QStringLiteral("\t")
                                             : QStringLiteral("\\");
                    ++i;
                    continue;
                }
            }
            result += text[i];
        }
        return lineBreaksNormalised(result);
    }

    int readFile(const QString& name, QByteArray& bytes) {
        if (!QFileInfo(name).isFile()) {
            writeError(name + QStringLiteral(": no such file\n"));
            return VznDictionaryFailed;
        }
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            writeError(name + QStringLiteral(": ") + file.errorString() + u'\n');
            return VznFileUnreadable;
        }
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            writeError(name + QStringLiteral(": ") + file.errorString() + u'\n');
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
    FileEncoding fileEncoding = FileEncoding::Utf8;
    if (parser.isSet(encoding)) {
        const QString value = parser.value(encoding).toLower();
        if (value == u"utf-16")
            fileEncoding = FileEncoding::Utf16;
        else if (value == u"windows-1251" || value == u"cp1251")
            fileEncoding = FileEncoding::Windows1251;
        else if (value != u"utf-8")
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
    std::vector<SourceEntry> entries;
    const int status =
        parser.isSet(tsv) ? run.importTable(input, entries) : run.importStarDict(input, entries);
    if (status != VznSuccess)
        return status;
    return run.writeDictionary(entries, outputFile, chosenDelimiter, fileEncoding);
}
