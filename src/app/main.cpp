#include "Application.h"
#include "CommandLine.h"
#include "ProcessIO.h"
#include "WindowSet.h"

#include <QLocale>
#include <cstdio>
#include <optional>

namespace {
// Help, the version and a wrong command line are answered on the terminal and end the program.
std::optional<int> answeredOnTerminal(const CommandLine& commandLine) {
    QByteArray text;
    FILE* stream = stdout;
    int status = 0;
    if (commandLine.action == CommandLine::Help)
        text = CommandLine::helpText().toUtf8();
    else if (commandLine.action == CommandLine::Version)
        text = CommandLine::versionText().toUtf8();
    else if (commandLine.action == CommandLine::Error) {
        text = (commandLine.error + QStringLiteral("\nTry 'vyaznoslov --help'.\n")).toUtf8();
        stream = stderr;
        status = 2;
    } else
        return std::nullopt;
    useParentConsole();
    // A text that did not reach its reader (a full disk, a closed pipe) is not a success.
    const bool written = std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stream) ==
                             static_cast<size_t>(text.size()) &&
                         std::fflush(stream) == 0;
    return (written || status != 0) ? status : 1;
}
} // namespace

int main(int argc, char* argv[]) {
#ifdef Q_OS_WIN
    // argv is in the system's 8-bit code page; the wide command line keeps every letter.
    QList<QByteArray> arguments;
    for (const QString& argument : programArguments(argc, argv))
        arguments.append(argument.toUtf8());
    const CommandLine commandLine = CommandLine::parse(arguments);
#else
    const CommandLine commandLine = CommandLine::parse(argc, argv);
#endif
    // Before the application object, which needs a window system that --help does not.
    if (const auto status = answeredOnTerminal(commandLine))
        return *status;
    Application application(argc, argv);
    // The program speaks Russian; Qt's own dialog and menu texts follow the system's language.
    application.loadQtTranslations(QLocale::system());
    return runProgram(application, commandLine);
}
