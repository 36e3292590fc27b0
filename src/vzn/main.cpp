// vzn: the dictionary checker and lookup tool for dictionary authors and scripts.
#include "ProcessIO.h"
#include "VznTool.h"

#include <QFile>
#include <QString>
#include <QStringList>

int main(int argc, char* argv[]) {
    const QStringList arguments = programArguments(argc, argv);

    // One buffered stream for the results; errors go out at once.
    QFile out;
    QFile err;
    openStandardStreams(out, err);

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
