#include "ProcessIO.h"

#include <QFile>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

QStringList programArguments(int argc, char* argv[]) {
    // UTF-8 whatever the locale says, so a word typed in any terminal matches.
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    return arguments;
}

void openStandardStreams(QFile& out, QFile& err) {
    out.open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
}

void useParentConsole() {}

double peakMemoryMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}
