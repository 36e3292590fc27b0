// vzn: the dictionary checker and lookup tool for dictionary authors and scripts.
#include "VznTool.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

int main(int argc, char* argv[])
{
    // Arguments are UTF-8 whatever the locale says, so a word typed in any terminal matches.
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));

    // One buffered stream for the results; errors go out at once.
    QFile out;
    QFile err;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered,
             QFileDevice::DontCloseHandle);

    int status = runVzn(arguments, out, err);
    // A full disk or a closed pipe must not pass for success.
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        err.write(QStringLiteral("vzn: standard output could not be written: %1\n")
                      .arg(out.errorString())
                      .toUtf8());
        status = VznOutputFailed;
    }
    return status;
}
