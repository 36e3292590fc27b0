/*
 * Runs the vzn command-line tool: runVzn makes a VznRun over the output and error devices, which
 * dispatches on the first argument. check, lookup, list and search go through runCommand, which
 * registers only the options that command accepts, fills Options and calls the command through a
 * member pointer; import and export go to runConvertCommand with callbacks for usage errors and
 * help. Dictionaries are loaded by loadDictionary, which turns the loader's exceptions into an
 * exit status and message, and lookup, list and search print through ItemPrinter as items arrive.
 * Every error text goes through writeVznError, which flushes a file-backed output device before
 * writing to the error device.
 */
#include "VznTool.h"

#include "Dictionary.h"
#include "DictionaryError.h"
#include "JsonText.h"
#include "LineList.h"
#include "LowerCase.h"
#include "ProblemScan.h"
#include "ProjectInfo.h"
#include "VznConvert.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace {

// The synopsis alone goes with a usage error; --help shows all of it.
const char synopsisText[] = R"(Usage: vzn check [--all] [--quiet] [--json] FILE...
       vzn lookup [--pieces] [--json] FILE WORD
       vzn list [--json] FILE
       vzn search [--words|--meanings] [--json] FILE TEXT
       vzn import --tsv FILE.tsv [-o OUT.vzn] [--delimiter C] [--encoding ENC]
       vzn import --stardict FILE.ifo [-o OUT.vzn] [--delimiter C] [--encoding ENC]
       vzn export --stardict FILE.vzn OUTDIR [--name NAME]
       vzn --help
       vzn --version
)";

// Printed only by writeUsage, right after synopsisText; the raw string begins with a line break,
// so a blank line separates the two parts.
const char detailsText[] = R"(
Checks Vyaznoslov dictionary files (.vzn) and looks words up in them exactly as
the desktop program does. Arguments, file contents shown and output are UTF-8.

Commands:
  check   Load each FILE on its own. Prints "FILE: version V, N words" on
          standard output for a good file; for a bad one prints
          "FILE:LINE:COLUMN: MESSAGE" on standard error, where LINE and
          COLUMN (1-based, in characters) say where the offending word or
          line begins; a missing file is reported by the message and the
          file name in parentheses, and one that cannot be read by its read
          error. Warnings go to standard error as
          "FILE:LINE:COLUMN: warning: ...": a UTF-8 file without its
          byte-order mark, a word with a control character or with Latin
          and Cyrillic letters mixed, a word with ё whose spelling with е
          is a word too.
  lookup  Lower-case WORD as the program does, then print the meaning the
          dictionary gives for it as "word - meaning", one item per line.
  list    Print every entry of the dictionary as "word - meaning", one per
          line, in the dictionary's order.
  search  Print the entries whose word or meaning holds TEXT anywhere, as
          "word - meaning" in the dictionary's order. Letter case is folded
          as the program lower-cases words, and e and yo (е and ё) are taken
          alike. Exit status 0 when something was found, 1 when nothing was.
  import  Make a dictionary file from a table of "word<TAB>meaning" lines
          (UTF-8; "\n" in a meaning is a line break, "\t" a tab, "\\" a
          backslash) or from a StarDict dictionary of plain-text articles.
          Words the program would refuse are listed with their places and
          nothing is written. OUT.vzn defaults to FILE with the ending .vzn.
  export  Write the dictionary as a StarDict dictionary (.ifo, .idx, .dict)
          into OUTDIR, named NAME (by default FILE's name without .vzn).

Options:
  --pieces    lookup: also print the meanings of every shorter piece of WORD.
  --words     search: look in the words only.
  --meanings  search: look in the meanings only.
  --all       check: go on past the first problem, report every one in file
              order (a repeated word with where it was first written) and
              end with their count.
  --quiet     check: no warnings.
  --delimiter import: the delimiter character of the new file; by default
              one that occurs in no word or meaning.
  --encoding  import: utf-8 (with a byte-order mark), utf-16 or
              windows-1251; by default windows-1251, the program's own, when
              it holds every character, else utf-8.
  -o          import: the file to write.
  --json      check: one JSON object per file and line,
                {"file": F, "ok": true, "version": V, "words": N} or
                {"file": F, "ok": false, "error": MESSAGE};
              with "line" and "column" for a bad file, and with --all
              "problems": [{"line", "column", "error"}, ...];
              lookup: one JSON array of the items;
              list: one JSON array holding the whole listing as one item;
              search: one JSON array of the entries found.
              Line breaks inside items stay "\r\n"; a lone surrogate is
              written as a \uXXXX escape.
  --          End of options, for a WORD that begins with "-".
  -h, --help  Show this text.
  --version   Show the version.

Exit status:
  0  success
  1  a dictionary file is missing or malformed; search: nothing found
  2  wrong usage
  3  a file exists but cannot be read; when check meets both this and
     status 1, it exits with 3
  4  standard output could not be written
  5  memory ran out (the message names the file being loaded or shown)
  6  an unexpected internal error
)";

// Plain output shows the "\r\n" that joins the lines of a translation as an ordinary line break.
// Writes the text in UTF-8 over `bytes`, whose memory is kept from line to line.
void writePlainUtf8(QStringView text, QByteArray& bytes) {
    // Encodes into the reused buffer, then compacts it in place, dropping each '\r' that is
    // directly followed by '\n'. A byte-level scan is sound because UTF-8 multi-byte sequences
    // never contain the bytes of '\r' or '\n'. Example: "a\r\nb" encodes to a, \r, \n, b and
    // leaves a, \n, b; a lone "\r" is kept.
    QStringEncoder encoder(QStringConverter::Utf8);
    // requiredSpace is an upper bound for the encoded size; the real size is measured from the
    // pointer that appendToBuffer returns.
    bytes.resize(encoder.requiredSpace(text.size()));
    char* const data = bytes.data();
    const qsizetype size = encoder.appendToBuffer(data, text) - data;
    // kept never exceeds i, so each byte is written at or behind the position being read, and no
    // unread byte is overwritten.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            continue;
        data[kept++] = data[i];
    }
    bytes.truncate(kept);
}

// Prints each item as it arrives, so a long lookup never piles up in memory: as plain text, or as
// one JSON array of the items. The engine clears the list before its first item, when nothing has
// been printed yet.
class ItemPrinter final : public LineList {
  public:
    // itemsEndTheirLines: the items bring their own line breaks (the listing does).
    ItemPrinter(QIODevice& out, bool json, bool itemsEndTheirLines)
        : out_(out), json_(json), itemsEndTheirLines_(itemsEndTheirLines) {}

    // Nothing needs clearing: nothing has been printed before the first item, and printed items
    // cannot be taken back.
    void Clear() override {}
    // JSON mode writes "[" before the first item and ", " before each later one, then the item as
    // a JSON string. Plain mode writes the item in UTF-8 with its "\r\n" pairs collapsed, plus
    // '\n' unless the items bring their own. Example: items "a" and "b" become ["a", "b"] once
    // finish adds the closing bracket.
    void Add(const QString& item) override {
        if (json_) {
            buffer_.truncate(0);
            buffer_.append(first_ ? "[" : ", ");
            appendJsonString(buffer_, item);
        } else {
            writePlainUtf8(item, buffer_);
            if (!itemsEndTheirLines_)
                buffer_.append('\n');
        }
        first_ = false;
        out_.write(buffer_);
    }
    // Closes the JSON array; plain text needs nothing more.
    void finish() {
        // Must come after the last Add. With no items it writes "[]", so JSON output is always a
        // complete array.
        if (json_)
            out_.write(first_ ? "[]\n" : "]\n");
    }

  private:
    QIODevice& out_;
    bool json_;
    bool itemsEndTheirLines_;
    // Stays true until the first Add; it chooses between "[" and ", ", and between "[]" and "]".
    bool first_ = true;
    // Reused for every item, so a long listing uses one buffer instead of allocating for each
    // line.
    QByteArray buffer_;
};

// An exit status for the failed load together with the text to report.
struct LoadFailure {
    int status;
    QString message;
};

// Returns nullopt when Load succeeds. DictionaryError, FileReadError and bad_alloc each map to
// their own exit status. Any other exception passes through to the caller.
std::optional<LoadFailure> loadDictionary(Dictionary& dictionary, const QString& fileName) {
    try {
        dictionary.Load(fileName);
    } catch (const DictionaryError& error) {
        return LoadFailure{VznDictionaryFailed, error.message()};
    } catch (const FileReadError& error) {
        return LoadFailure{VznFileUnreadable, error.message()};
    } catch (const std::bad_alloc&) {
        return LoadFailure{VznOutOfMemory, QStringLiteral("memory ran out while loading the dictionary")};
    }
    return std::nullopt;
}

// Holds references to the two devices for one tool run; it owns neither.
class VznRun {
  public:
    VznRun(QIODevice& out, QIODevice& err) : out_(out), err_(err) {}

    // --help, -h and --version are recognised here only as the first argument. After a command,
    // runCommand's parser handles -h/--help itself.
    int run(const QStringList& arguments) {
        if (arguments.isEmpty())
            return wrongUsage(QStringLiteral("no command given"));
        const QString& command = arguments.first();
        if (command == u"--help" || command == u"-h") {
            writeUsage();
            return VznSuccess;
        }
        if (command == u"--version") {
            out_.write(QByteArray("vzn (Vyaznoslov) ") + ProjectInfo::version + '\n');
            return VznSuccess;
        }
        if (command == u"check")
            return runCommand(arguments, false, &VznRun::check);
        if (command == u"lookup")
            return runCommand(arguments, true, &VznRun::lookup);
        if (command == u"list")
            return runCommand(arguments, false, &VznRun::list);
        // search is the only command that takes --words/--meanings, and lookup the only one that
        // takes --pieces.
        if (command == u"search")
            return runCommand(arguments, false, &VznRun::search, true);
        // import and export skip runCommand's parser entirely. runConvertCommand parses their
        // arguments and reports usage errors and help through these lambdas, so the messages match
        // the other commands.
        if (command == u"import" || command == u"export")
            return runConvertCommand(
                arguments, out_, err_, [this](const QString& p) { return wrongUsage(p); },
                [this] { writeUsage(); });
        // Example: "vzn foo" writes "vzn: unknown command 'foo'", the synopsis and the --help hint
        // to the error device, and returns VznWrongUsage.
        return wrongUsage(QStringLiteral("unknown command '%1'").arg(command));
    }

  private:
    // The defaults mean no flags were given and search looks in both words and meanings.
    struct Options {
        bool json = false;
        bool pieces = false;
        WordIndex::SearchScope scope = WordIndex::InBoth;
        bool all = false;
        bool quiet = false;
    };
    using Command = int (VznRun::*)(const QStringList& positional, const Options& options);

    // Builds a fresh parser for each command, so an option the command does not accept (such as
    // --pieces with list) is an unknown option and becomes a usage error. check's extra options
    // are chosen by comparing the member pointer.
    int runCommand(const QStringList& arguments, bool takesPieces, Command command, bool takesScope = false) {
        const QCommandLineOption json(QStringLiteral("json"));
        const QCommandLineOption pieces(QStringLiteral("pieces"));
        const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
        QCommandLineParser parser;
        // A single-dash word such as -json is read as the long option --json, not as a bundle of
        // one-letter flags.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(json);
        parser.addOption(help);
        if (takesPieces)
            parser.addOption(pieces);
        const QCommandLineOption words(QStringLiteral("words"));
        const QCommandLineOption meanings(QStringLiteral("meanings"));
        if (takesScope) {
            parser.addOption(words);
            parser.addOption(meanings);
        }
        const QCommandLineOption all(QStringLiteral("all"));
        const QCommandLineOption quiet(QStringLiteral("quiet"));
        if (command == &VznRun::check) {
            parser.addOption(all);
            parser.addOption(quiet);
        }
        // The parser skips its first argument as the program's name; here that is the command.
        if (!parser.parse(arguments))
            return wrongUsage(parser.errorText());
        // Help is checked before any positional arguments, so "vzn lookup --help" prints the usage
        // and succeeds without a FILE.
        if (parser.isSet(help)) {
            writeUsage();
            return VznSuccess;
        }
        Options options;
        options.json = parser.isSet(json);
        // The takes-flags are tested first, so isSet is never asked about an option that was not
        // added to this parser; the same holds for check's options below.
        options.pieces = takesPieces && parser.isSet(pieces);
        if (takesScope) {
            // Asking for both scopes is refused, because the result would be indistinguishable
            // from giving neither.
            if (parser.isSet(words) && parser.isSet(meanings))
                return wrongUsage(QStringLiteral("search takes --words or --meanings, not both"));
            if (parser.isSet(words))
                options.scope = WordIndex::InWords;
            else if (parser.isSet(meanings))
                options.scope = WordIndex::InMeanings;
        }
        options.all = command == &VznRun::check && parser.isSet(all);
        options.quiet = command == &VznRun::check && parser.isSet(quiet);
        // positionalArguments leaves out the first argument (the command), so commands see only
        // their FILE/WORD/TEXT arguments.
        return (this->*command)(parser.positionalArguments(), options);
    }

    // Each file gets its own Dictionary and report. The run's status is the largest status met: by
    // the help text's numbering, a malformed file (1) and an unreadable one (3) together give 3.
    int check(const QStringList& files, const Options& options) {
        if (files.isEmpty())
            return wrongUsage(QStringLiteral("check needs at least one FILE"));
        int status = VznSuccess;
        for (const QString& file : files) {
            Dictionary dictionary;
            const std::optional<LoadFailure> failure = loadDictionary(dictionary, file);
            if (failure)
                status = std::max(status, failure->status);
            // Called for good files too, because their warnings come from the same scan.
            const ProblemScanResult scan = locateProblems(file, dictionary, failure, options);
            // True only for a failure whose position the scan confirmed; such a failure is
            // reported through writeReports instead of reportFailure.
            const bool located = failure && !scan.problems.empty();
            // Reports go to the error device before this file's summary line; in JSON mode only
            // the warnings are written there.
            writeReports(file, scan, options);
            if (options.json) {
                QByteArray line = "{\"file\": ";
                appendJsonString(line, file);
                if (failure) {
                    line.append(", \"ok\": false, \"error\": ");
                    appendJsonString(line, failure->message);
                    if (located) {
                        appendPosition(line, scan.problems.front().line, scan.problems.front().column);
                        if (options.all)
                            appendJsonProblems(line, scan.problems);
                    }
                } else {
                    line.append(", \"ok\": true, \"version\": ");
                    line.append(QByteArray::number(dictionary.version));
                    line.append(", \"words\": ");
                    // Cast to qulonglong so the size selects a QByteArray::number overload.
                    line.append(QByteArray::number(static_cast<qulonglong>(dictionary.words.size())));
                }
                line.append("}\n");
                out_.write(line);
            } else if (failure && !located) {
                reportFailure(*failure, file);
            } else if (!failure) {
                const auto words = static_cast<qulonglong>(dictionary.words.size());
                // Concatenated, not arg()-chained: a "%2" in a file name must stay as it is.
                out_.write(file.toUtf8() + ": version " + QByteArray::number(dictionary.version) + ", " +
                           QByteArray::number(words) + (words == 1 ? " word\n" : " words\n"));
            }
        }
        return status;
    }

    // Where the loader's problem stands and, with --all, the later ones; the warnings unless
    // --quiet. Nothing for a file that is missing or unreadable. A scan that does not agree with
    // the loader on the first problem points nowhere rather than to a wrong place.
    ProblemScanResult locateProblems(const QString& file, const Dictionary& dictionary,
                                     const std::optional<LoadFailure>& failure, const Options& options) {
        ProblemScanResult scan;
        // After a failure, only a malformed dictionary is scanned; missing-memory and
        // unreadable-file statuses get an empty result. After a success, the scan is only needed
        // for warnings, so --quiet skips reading the file. A file that cannot be opened here also
        // yields an empty scan.
        if (failure ? failure->status != VznDictionaryFailed : options.quiet)
            return scan;
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            return scan;
        // The third member, knownKey, stays empty unless the dictionary loaded. It then lets the
        // scan ask whether a key exists in the loaded words; the lambda captures the dictionary by
        // reference, which is valid because the scan finishes before this function returns.
        ProblemScanOptions scanOptions{options.all, !options.quiet, {}};
        if (!failure)
            scanOptions.knownKey = [&](QStringView key) { return dictionary.words.value(key).has_value(); };
        // Read, not mapped: a file that another program shortens meanwhile must not crash the scan.
        scan = scanDictionaryProblems(input.readAll(), scanOptions);
        // After a successful load, every problem the scan found is dropped, because the loader
        // accepted the file; only the warnings remain.
        if (!failure || scan.problems.empty() || scan.problems.front().message != failure->message)
            scan.problems.clear();
        else if (!options.all)
            scan.problems.resize(1);
        return scan;
    }

    // The problems and warnings of one file on standard error, in file order; with --all, their
    // count after them. JSON output carries the problems itself.
    void writeReports(const QString& file, const ProblemScanResult& scan, const Options& options) {
        struct Report {
            qsizetype line;
            qsizetype column;
            QString text;
        };
        std::vector<Report> reports;
        const QString prefix = file + u':';
        const auto at = [&](qsizetype line, qsizetype column) {
            return prefix + QString::number(line) + u':' + QString::number(column) + QStringLiteral(": ");
        };
        // In JSON mode the problems go into the JSON line instead, but warnings are still written
        // here.
        if (!options.json) {
            for (const DictionaryProblem& problem : scan.problems) {
                QString text = at(problem.line, problem.column) + problem.message + u'\n';
                if (options.all && problem.kind == DictionaryProblem::Kind::RepeatedWord)
                    text += at(problem.firstLine, problem.firstColumn) +
                            QStringLiteral("note: the word is first written here\n");
                reports.push_back(Report{problem.line, problem.column, text});
            }
        }
        for (const DictionaryWarning& warning : scan.warnings)
            reports.push_back(Report{warning.line, warning.column,
                                     at(warning.line, warning.column) + QStringLiteral("warning: ") +
                                         warning.text + u'\n'});
        std::stable_sort(reports.begin(), reports.end(), [](const Report& a, const Report& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        QString text;
        for (const Report& report : reports)
            text += report.text;
        // The count covers problems only, not warnings.
        if (options.all && !options.json && !scan.problems.empty()) {
            const std::size_t count = scan.problems.size();
            text += file + QStringLiteral(": ") + QString::number(count) +
                    (count == 1 ? QStringLiteral(" problem\n") : QStringLiteral(" problems\n"));
        }
        // Nothing is written, and the output is not flushed, when there is nothing to report.
        if (!text.isEmpty())
            writeError(text);
    }

    // Appends ", "line": L, "column": C" to a JSON object that is still open.
    static void appendPosition(QByteArray& line, qsizetype lineNumber, qsizetype column) {
        line.append(", \"line\": " + QByteArray::number(lineNumber) +
                    ", \"column\": " + QByteArray::number(column));
    }

    // Example: one repeated word gives , "problems": [{"error": "...", "line": 5, "column": 1,
    // "first_line": 2, "first_column": 1}]. Other kinds of problem leave out the first_ fields.
    static void appendJsonProblems(QByteArray& line, const std::vector<DictionaryProblem>& problems) {
        line.append(", \"problems\": [");
        for (std::size_t i = 0; i < problems.size(); ++i) {
            const DictionaryProblem& problem = problems[i];
            line.append(i == 0 ? "{" : ", {");
            line.append("\"error\": ");
            appendJsonString(line, problem.message);
            appendPosition(line, problem.line, problem.column);
            if (problem.kind == DictionaryProblem::Kind::RepeatedWord)
                line.append(", \"first_line\": " + QByteArray::number(problem.firstLine) +
                            ", \"first_column\": " + QByteArray::number(problem.firstColumn));
            line.append("}");
        }
        line.append("]");
    }

    // positional[0] is the FILE and positional[1] the WORD. The word is lowered before the file is
    // loaded, and --pieces also asks Translate for the meanings of every shorter piece.
    int lookup(const QStringList& positional, const Options& options) {
        if (positional.size() != 2)
            return wrongUsage(QStringLiteral("lookup needs a FILE and a WORD"));
        // Keys are stored lower-cased, so the word is lowered by the same rule as in the window.
        const QString word = lowerCaseKey(positional[1]);
        return printItems(positional[0], options, false, [&](const Dictionary& dictionary, LineList& items) {
            dictionary.Translate(word, items, options.pieces);
        });
    }

    // Takes exactly one FILE. The final true tells the printer that each entry from ListAll
    // already ends with its own line break.
    int list(const QStringList& positional, const Options& options) {
        if (positional.size() != 1)
            return wrongUsage(QStringLiteral("list needs exactly one FILE"));
        // The listing already ends every entry with a line break.
        return printItems(positional[0], options, true,
                          [](const Dictionary& dictionary, LineList& items) { dictionary.ListAll(items); });
    }

    // An empty TEXT is refused before the file is loaded. Each match is sent to the printer as
    // "key - value", and found is true when forEachFound reports more than zero matches.
    int search(const QStringList& positional, const Options& options) {
        if (positional.size() != 2)
            return wrongUsage(QStringLiteral("search needs a FILE and a TEXT"));
        if (positional[1].isEmpty())
            return wrongUsage(QStringLiteral("search needs a TEXT that is not empty"));
        bool found = false;
        const int status =
            printItems(positional[0], options, false, [&](const Dictionary& dictionary, LineList& items) {
                const QString separator = QStringLiteral(" - ");
                QString item; // one buffer for every line
                found = dictionary.words.forEachFound(positional[1], options.scope,
                                                      [&](QStringView key, QStringView value) {
                                                          item.truncate(0);
                                                          item.append(key).append(separator).append(value);
                                                          items.Add(item);
                                                      }) > 0;
            });
        // As grep: 1 when nothing was found.
        return status == VznSuccess && !found ? VznNothingFound : status;
    }

    // Loads the file and prints the items that the engine call gives for it.
    template <typename EngineCall>
    int printItems(const QString& file, const Options& options, bool itemsEndTheirLines, EngineCall call) {
        // A load failure is reported before the printer exists, so nothing reaches standard
        // output. finish runs only when the engine call completed without running out of memory.
        Dictionary dictionary;
        if (const std::optional<LoadFailure> failure = loadDictionary(dictionary, file))
            return reportFailure(*failure, file);
        ItemPrinter printer(out_, options.json, itemsEndTheirLines);
        try {
            call(dictionary, printer);
        } catch (const std::bad_alloc&) {
            return reportFailure(
                LoadFailure{VznOutOfMemory, QStringLiteral("memory ran out while reading the dictionary")},
                file);
        }
        printer.finish();
        return VznSuccess;
    }

    // A dictionary error reads as the main window shows it: the message, then the file name in
    // parentheses. A read error's own text already names the file.
    int reportFailure(const LoadFailure& failure, const QString& file) {
        // Example: a DictionaryError "bad line" in d.vzn prints "bad line (d.vzn)". Running out of
        // memory prints "vzn: d.vzn: memory ran out while loading the dictionary". A read error
        // prints its own message alone.
        if (failure.status == VznDictionaryFailed)
            writeError(failure.message + QStringLiteral(" (") + file + QStringLiteral(")\n"));
        else if (failure.status == VznOutOfMemory)
            writeError(QStringLiteral("vzn: ") + file + QStringLiteral(": ") + failure.message + u'\n');
        else
            writeError(failure.message + u'\n');
        return failure.status;
    }

    // Writes the problem, then the synopsis, then the --help hint, all to the error device, and
    // returns the status for wrong usage.
    int wrongUsage(const QString& problem) {
        writeError(QStringLiteral("vzn: %1\n").arg(problem) + QString::fromUtf8(synopsisText) +
                   QStringLiteral("Try 'vzn --help' for more.\n"));
        return VznWrongUsage;
    }

    // Full help goes to standard output, unlike the usage error's synopsis.
    void writeUsage() {
        out_.write(synopsisText);
        out_.write(detailsText);
    }

    void writeError(const QString& text) { writeVznError(out_, err_, text); }

    QIODevice& out_;
    QIODevice& err_;
};

} // namespace

// Flushes only when the output device is a QFileDevice, so text already printed leaves before the
// error text. Other devices are left as they are. The error text is written in UTF-8.
void writeVznError(QIODevice& out, QIODevice& err, const QString& text) {
    if (auto* file = qobject_cast<QFileDevice*>(&out))
        file->flush();
    err.write(text.toUtf8());
}

// Creates a new VznRun for each call, so no state carries over between runs.
int runVzn(const QStringList& arguments, QIODevice& out, QIODevice& err) {
    return VznRun(out, err).run(arguments);
}
