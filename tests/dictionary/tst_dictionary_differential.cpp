// The engine against the plain reference rendering of the rules, on many small files made
// from a seed: file after file, everything the two can show must be the same.
#include "Dictionary.h"
#include "DifferentialCheck.h"
#include "EncodedFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds small dictionary files that stay close to the rules' edges: mostly good headers,
// delimiters of every kind, quotation marks, carets, every kind of line end, spaces, letters
// in both cases (ё and е among them), and now and then a NUL or a broken header.
class FileMaker {
  public:
    // Files of up to `maxPairs` pairs: long ones let the packed text fall far enough behind
    // the scan for the reader of plain pairs to take over, between the others.
    FileMaker(quint32 seed, int maxPairs) : random_(seed), maxPairs_(maxPairs) {}

    // The header is up to three lines joined by one random line end: a marker line, a number line
    // and a delimiter line. Each line is usually a good value and one time in 15 a broken one. The
    // body is built after it, then one in 20 files gets a NUL, and the text is encoded last.
    QByteArray next() {
        // Semicolon is listed three times, so an ordinary pick gives it 3 chances in 11.
        const QString delimiter = !chance(15)
                                      ? pick({";", ";", ";", "|", "^", " ", "\"", "ж", "a", "\t", "‖"})
                                      : pick({"", ";;", "; "});
        QStringList header{!chance(15) ? QStringLiteral("Vyaznoslov")
                                       : pick({"vyaznoslov", "Vyaznoslov ", ""}),
                           !chance(15) ? pick({"1", "3", "0", "-0", "+7", " 12", "$1F", "0x1f", "-$FFFFFFFF"})
                                       : pick({"x", "-1", "7 ", "", "2147483648", "$FFFFFFFF"}),
                           delimiter};
        // About one file in 40 has only two header lines, with no delimiter line.
        if (chance(40))
            header.removeLast();
        // Kept in a member because word(), translation() and chaos() also write it. An empty
        // delimiter falls back to ';', and "; " or ";;" gives ';'.
        separator_ = delimiter.isEmpty() ? QChar(u';') : delimiter[0];
        QString text = header.join(lineEnd()) + lineEnd();
        if (chance(4)) {
            // One file in four has no pairs at all, only 0 to 59 loose tokens.
            text += chaos(bounded(60));
        } else {
            if (chance(5))
                text += chaos(bounded(5));
            // Gives 0 to maxPairs_ pairs inclusive, for example 0 to 8 when maxPairs_ is 8.
            const int pairs = bounded(maxPairs_ + 1);
            for (int i = 0; i < pairs; ++i) {
                text += separator_ + word() + separator_ + translation();
                // One time in four the next pair starts on the same line, right after this
                // translation.
                if (!chance(4))
                    text += lineEnd();
            }
            if (chance(5))
                text += chaos(bounded(5));
        }
        // The bound of size + 1 lets the NUL land after the last character too.
        if (chance(20))
            text.insert(bounded(static_cast<int>(text.size()) + 1), QChar(0));
        return encode(text);
    }

  private:
    QString letters() {
        return pick({"а", "б", "А", "Б", "ё", "Ё", "е", "a", "ab", "B", "7", "кот", "Кот", "ж", "ç", "Ж"});
    }
    // Empty one time in 25, otherwise one to three letter tokens. One in 15 gets a space, caret,
    // CRLF or doubled quote inside it, and one in 12 is wrapped in quotes.
    QString word() {
        if (chance(25))
            return QString();
        QString text;
        for (int i = 1 + bounded(3); i > 0; --i)
            text += letters();
        if (chance(15))
            text.insert(bounded(static_cast<int>(text.size()) + 1), pick({" ", "^", "\r\n", "\"\""}));
        if (chance(12))
            text = QLatin1Char('"') + text + QLatin1Char('"');
        return text;
    }
    // Zero to six tokens, so an empty translation comes up one time in seven. A line end, caret,
    // space or quote can fall anywhere within it.
    QString translation() {
        QString text;
        for (int i = bounded(7); i > 0; --i) {
            switch (bounded(10)) {
            case 0:
                text += lineEnd();
                break;
            case 1:
                text += QChar(u'^');
                break;
            case 2:
                text += QChar(u' ');
                break;
            case 3:
                // Either a lone quote or the separator between two quotes.
                text += chance(2) ? QStringLiteral("\"")
                                  : QStringLiteral("\"") + separator_ + QStringLiteral("\"");
                break;
            default:
                text += letters();
            }
        }
        return text;
    }
    // Tokens in any order.
    QString chaos(int tokens) {
        QString text;
        for (int i = 0; i < tokens; ++i) {
            // A separator takes 3 of the 12 slots, so one token in four is a separator.
            switch (bounded(12)) {
            case 0:
            case 1:
            case 2:
                text += separator_;
                break;
            case 3:
                text += lineEnd();
                break;
            case 4:
                text += QChar(u'"');
                break;
            case 5:
                text += QChar(u'^');
                break;
            case 6:
                text += QChar(u' ');
                break;
            default:
                text += letters();
            }
        }
        return text;
    }

    // Every entry has the same chance, so a repeated entry is picked more often, as with ';' and
    // "\r\n".
    QString pick(std::initializer_list<const char*> choices) {
        return QString::fromUtf8(*(choices.begin() + bounded(static_cast<int>(choices.size()))));
    }
    // CRLF comes out three times in five, LF and CR once each.
    QString lineEnd() { return pick({"\r\n", "\r\n", "\r\n", "\n", "\r"}); }
    // Returns a value from 0 to limit - 1.
    int bounded(int limit) { return static_cast<int>(random_.bounded(static_cast<quint32>(limit))); }
    // True with a probability of 1 in oneIn.
    bool chance(int oneIn) { return bounded(oneIn) == 0; }

    QByteArray encode(const QString& text) {
        // UTF-8 in 1 case of 8, UTF-16 in 2 (its flag drawn at random), and the 1251 encoding in
        // the other 5.
        switch (bounded(8)) {
        case 0:
            return utf8File(text);
        case 1:
        case 2:
            return utf16File(text, bounded(2) == 0);
        default: {
            QByteArray bytes = windows1251File(text);
            if (chance(10))
                bytes.append(static_cast<char>(0x98 + bounded(2)));
            return bytes;
        }
        }
    }

    // Seeded once per row, so a given seed always gives the same run of files and a failing round
    // can be built again.
    QRandomGenerator random_;
    int maxPairs_;
    QChar separator_ = u';';
};

} // namespace

class DictionaryDifferentialTest : public QObject {
    Q_OBJECT

  private slots:
    void sameAsReference_data();
    void sameAsReference();
};

void DictionaryDifferentialTest::sameAsReference_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("loadsPerDictionary");
    QTest::addColumn<bool>("twoThreads"); // every data section read from both sides of its middle
    QTest::addColumn<int>("maxPairs");
    QTest::newRow("one file each, seed 1") << 1u << 1 << false << 8;
    QTest::newRow("one file each, seed 2") << 2u << 1 << false << 8;
    QTest::newRow("two files into one dictionary") << 3u << 2 << false << 8;
    QTest::newRow("three files into one dictionary") << 4u << 3 << false << 8;
    QTest::newRow("one file each, two threads") << 5u << 1 << true << 8;
    QTest::newRow("two files into one dictionary, two threads") << 6u << 2 << true << 8;
    QTest::newRow("long files") << 7u << 1 << false << 80;
    QTest::newRow("long files, two threads") << 8u << 1 << true << 80;
}

void DictionaryDifferentialTest::sameAsReference() {
    QFETCH(quint32, seed);
    QFETCH(int, loadsPerDictionary);
    QFETCH(bool, twoThreads);
    QFETCH(int, maxPairs);
    // The two-thread rows pass LoadOptions{0, 0}, and the others pass the default options.
    const LoadOptions options = twoThreads ? LoadOptions{0, 0} : LoadOptions{};

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("random.vzn"));
    // Every file goes to the same path and overwrites the one before. A failed write aborts the
    // whole run, so it never shows up as a difference from the reference.
    const auto store = [&path](const QByteArray& bytes) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    };
    FileMaker maker(seed, maxPairs);
    // Each of the 3000 rounds draws loadsPerDictionary files in turn from the same generator.
    for (int round = 0; round < 3000; ++round) {
        QList<QByteArray> files;
        for (int i = 0; i < loadsPerDictionary; ++i)
            files.append(maker.next());
        // An empty result means engine and reference agreed. "кот" and "Кот" are among the letter
        // tokens, so they can turn up in the generated files.
        const QString difference =
            differenceFromReference(files, store, {QStringLiteral("кот"), QStringLiteral("Кот")}, options);
        if (!difference.isEmpty()) {
            QStringList shown;
            for (const QByteArray& file : files)
                shown.append(QString::fromLatin1(file.toHex(' ')));
            QFAIL(qPrintable(
                QStringLiteral("round %1: %2\nfiles: %3").arg(round).arg(difference, shown.join(" | "))));
        }
    }
}

QTEST_GUILESS_MAIN(DictionaryDifferentialTest)
#include "tst_dictionary_differential.moc"
