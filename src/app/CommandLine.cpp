/*
 * Turns the program's arguments into one action: a word to look up, the clipboard, help, the
 * version or an error. Arguments are scanned in order: those that do not start with a hyphen are
 * collected as words, Qt's own options are stepped over, and help or version stops the scan at
 * once. The word is then checked and decoded as UTF-8 text. `helpText` and `versionText` give the
 * texts that the Help and Version actions print.
 */
#include "CommandLine.h"

#include "ProjectInfo.h"

#include <QStringDecoder>
#include <array>

namespace {
// Qt's options that the application object takes from the command line; those in the first
// list are followed by a value.
constexpr std::array qtOptionsWithValue = {"-platform",
                                           "-platformpluginpath",
                                           "-platformtheme",
                                           "-plugin",
                                           "-qwindowgeometry",
                                           "-qwindowicon",
                                           "-qwindowtitle",
                                           "-style",
                                           "-stylesheet",
                                           "-display",
                                           "-geometry",
                                           "-title",
                                           "-name",
                                           "-session"};
// Each of these is skipped alone; it takes no value.
constexpr std::array qtFlags = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// Matches both the single-hyphen and the double-hyphen form, so "-style" and "--style" are both
// found.
template <typename List> bool listed(const List& list, const QByteArray& argument) {
    for (const char* option : list)
        if (argument == option || argument == QByteArray("-") + option)
            return true;
    return false;
}

// Every error goes through here, so a failed parse carries only the Error action and its message.
CommandLine failed(const QString& message) {
    CommandLine result;
    result.action = CommandLine::Error;
    result.error = message;
    return result;
}
} // namespace

// Starts from 1, so argv[0], the program's own name, is never taken for a word.
CommandLine CommandLine::parse(int argc, const char* const* argv) {
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return parse(arguments);
}

// Help and version return as soon as they are met, so "--help --bogus" gives Help, while "--bogus
// --help" fails on "--bogus" first; "--clipboard" only sets the action and the scan goes on.
CommandLine CommandLine::parse(const QList<QByteArray>& arguments) {
    CommandLine result;
    bool wordsOnly = false;
    QList<QByteArray> words;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        // A lone "-" and every argument after "--" count as words, as do arguments without a
        // leading hyphen; an empty argument is a word too and is refused further down.
        if (wordsOnly || !argument.startsWith('-') || argument == "-") {
            words.append(argument);
        } else if (argument == "--") {
            wordsOnly = true;
        } else if (argument == "--help" || argument == "-h") {
            result.action = Help;
            return result;
        } else if (argument == "--version") {
            result.action = Version;
            return result;
        } else if (argument == "--clipboard") {
            result.action = LookUpClipboard;
        } else if (listed(qtOptionsWithValue, argument)) {
            // Steps over the option's value; when the option comes last there is none, and the
            // loop simply ends.
            ++i;
        } else if (!listed(qtFlags, argument)) {
            const QString shown = QString::fromUtf8(argument);
            // Concatenated, not arg()-chained: a "%1" in the argument must stay as it is.
            return failed(
                QStringLiteral("vyaznoslov: unknown option ") + shown +
                QStringLiteral("\n(a word that starts with a hyphen goes after --: vyaznoslov -- ") + shown +
                QStringLiteral(")"));
        }
    }
    // The count is checked before the clipboard conflict, so "--clipboard a b" reports two words.
    if (words.size() > 1)
        return failed(QStringLiteral("vyaznoslov: one word at a time, not %1").arg(words.size()));
    // Without a word, the action stands as the scan left it: LookUpClipboard after "--clipboard",
    // otherwise the one the result was made with.
    if (words.isEmpty())
        return result;
    if (result.action == LookUpClipboard)
        return failed(QStringLiteral("vyaznoslov: --clipboard takes no word"));

    // The decoder is Stateless, so an incomplete sequence at the end also counts as an error. For
    // example, the lone byte C3 fails here rather than being passed on.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString word = decoder.decode(words.front());
    if (decoder.hasError())
        return failed(QStringLiteral("vyaznoslov: the word is not valid UTF-8 text"));
    // Reached by an empty argument such as "".
    if (word.isEmpty())
        return failed(QStringLiteral("vyaznoslov: the word is empty"));
    // The length is counted in UTF-16 code units, as QString::size does, so a character outside
    // the basic plane counts as two.
    if (word.size() > maximumWordLength)
        return failed(QStringLiteral("vyaznoslov: the word is longer than %1 characters (%2)")
                          .arg(maximumWordLength)
                          .arg(word.size()));
    result.action = LookUp;
    result.word = word;
    return result;
}

QString CommandLine::helpText() {
    return QStringLiteral(
        "Usage: vyaznoslov [WORD]\n"
        "       vyaznoslov --clipboard\n"
        "\n"
        "Vyaznoslov shows the image a word carries through Slavic roots.\n"
        "\n"
        "With WORD, the word goes into the word field of the program already running for this\n"
        "user and desktop, as if typed, and its window comes to the front; when none runs, the\n"
        "program starts and shows that word. Without arguments the program starts as always.\n"
        "\n"
        "  --clipboard   look up the word on the clipboard the same way\n"
        "  --            what follows is the word, even if it starts with a hyphen\n"
        "  -h, --help    show this text and end\n"
        "  --version     show the version and end\n"
        "\n"
        "Exit status: 0, or 2 when the command line is wrong (an unknown option, more than one\n"
        "word, a word that is not UTF-8 or longer than 1000 characters).\n");
}

// Built from ProjectInfo::version read as Latin-1, with a line break after it, like the help text.
QString CommandLine::versionText() {
    return QStringLiteral("vyaznoslov ") + QString::fromLatin1(ProjectInfo::version) + u'\n';
}
