#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the program was asked for on its command line: nothing (start as always), a word to look
// up, the clipboard's word, or a text to print before it ends. Qt's own options (-platform,
// -style, ...) are left for the application object.
struct CommandLine {
    enum Action { Start, LookUp, LookUpClipboard, Help, Version, Error };

    Action action = Start;
    // The word for LookUp; the message for Error.
    QString word;
    QString error;

    // The longest word taken from the command line, in UTF-16 code units.
    static constexpr int maximumWordLength = 1000;

    // arguments: the command line without the program's name, as the system gave it.
    static CommandLine parse(const QList<QByteArray>& arguments);
    static CommandLine parse(int argc, const char* const* argv);

    // The texts of --help and --version.
    static QString helpText();
    static QString versionText();
};
