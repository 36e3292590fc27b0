// Writes a large dictionary file made from a seed, and optionally a long pasted text to
// analyse against it. See bench/run.sh.
#include "DictionaryGenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// Truncate makes a shorter file fully replace a longer one. A short write counts as a failure like
// a failed open, and Qt's reason is printed; main then exits with status 1.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(out.errorString()));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes a dictionary file that reads like a real one, the same "
                       "from the same seed."));
    parser.addHelpOption();
    const QCommandLineOption entries(QStringLiteral("entries"),
                                     QStringLiteral("Number of entries (1000000)."), QStringLiteral("N"),
                                     QStringLiteral("1000000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed (1)."), QStringLiteral("S"),
                                  QStringLiteral("1"));
    const QCommandLineOption text(
        QStringLiteral("pasted-text"),
        QStringLiteral("Also write a pasted text of --letters letters, UTF-8, to FILE."),
        QStringLiteral("FILE"));
    const QCommandLineOption letters(QStringLiteral("letters"),
                                     QStringLiteral("Length of the pasted text (20000)."),
                                     QStringLiteral("N"), QStringLiteral("20000"));
    parser.addOptions({entries, seed, text, letters});
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("The dictionary file to write."));
    // Handles "--help" and unknown options itself, ending the program, before any value is read.
    parser.process(app);
    // Anything but exactly one output path prints the help and exits with status 2.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    // Each conversion runs only if the previous one succeeded; after a failure the later values
    // are left at 0 and the check below fails. For example, "--entries 5x" sets ok to false and
    // the program ends with status 2.
    bool ok = true;
    const qulonglong count = parser.value(entries).toULongLong(&ok);
    const qulonglong start = ok ? parser.value(seed).toULongLong(&ok) : 0;
    const qlonglong length = ok ? parser.value(letters).toLongLong(&ok) : 0;
    // Only the length is signed, so it alone needs the check against negative values.
    if (!ok || length < 0) {
        std::fprintf(stderr, "--entries, --seed and --letters take whole numbers\n");
        return 2;
    }
    // A single generator, made from the seed, gives both outputs; the pasted text is drawn from it
    // after the dictionary has been made.
    DictionaryGenerator generator(start);
    if (!writeFile(parser.positionalArguments().first(), generator.dictionary(count)))
        return 1;
    // Written only when "--pasted-text" names a file, as UTF-8 bytes. The exit status is 0 on
    // success, 1 when a file cannot be written and 2 for a wrong command line.
    if (parser.isSet(text) && !writeFile(parser.value(text), generator.pastedText(length).toUtf8()))
        return 1;
    return 0;
}
