#pragma once

#include <QByteArray>
#include <QString>

#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

// Where a dictionary file's problems stand, for the people who write dictionaries. A plain walk
// over the decoded text by the loader's own rules, kept apart from the loader's tuned reader:
// the loader says what the first problem is, this scan says where it is and, when asked, goes
// on to every later one. Lines and columns are 1-based; a column counts characters (a
// surrogate pair is one).
struct DictionaryProblem {
    enum class Kind {
        BadHeader,      // fewer than 4 lines, or no magic on line 1
        BadVersion,     // line 2
        BadDelimiter,   // line 3
        EmptyWord,      // a word item is empty
        WordWithSpace,  // a word holds a space or a line break
        MissingMeaning, // the last word has no meaning after it
        RepeatedWord,   // a word whose lower-cased form an earlier word has
    };
    Kind kind;
    qsizetype line = 1;
    qsizetype column = 1;
    QString message; // the loader's message for it
    // RepeatedWord: where the earlier word stands.
    qsizetype firstLine = 0;
    qsizetype firstColumn = 0;
};

// What an author should hear about although the program loads the file.
struct DictionaryWarning {
    qsizetype line = 1;
    qsizetype column = 1;
    QString text;
};

struct ProblemScanOptions {
    bool all = false;      // go on past the first problem
    bool warnings = false; // also collect warnings
    // For a file that loaded: whether a lower-cased word is one of its keys. The scan then needs
    // no table of its own (a loaded file repeats no word) and asks this instead.
    std::function<bool(QStringView key)> knownKey;
};

struct ProblemScanResult {
    std::vector<DictionaryProblem> problems; // in file order
    std::vector<DictionaryWarning> warnings; // in file order
};

// Scans the bytes of one dictionary file, decoded as the loader decodes them.
ProblemScanResult scanDictionaryProblems(QByteArray bytes, const ProblemScanOptions& options);
