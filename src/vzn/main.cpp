// vzn: the dictionary checker and lookup tool for dictionary authors and scripts.
#include "ProcessIO.h"
#include "VznTool.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <new>

namespace {

int runMain(int argc, char* argv[]) {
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

} // namespace

// What the commands do not report themselves ends here with its own status, never in an abort.
// The texts are fixed and go out through the C library's stream: with memory gone, building a
// message could fail again.
int main(int argc, char* argv[]) {
    try {
        return runMain(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("vzn: memory ran out\n", stderr);
        return VznOutOfMemory;
    } catch (const std::exception& error) {
        std::fputs("vzn: internal error: ", stderr);
        std::fputs(error.what(), stderr);
        std::fputs("\n", stderr);
        return VznInternalError;
    } catch (...) {
        std::fputs("vzn: internal error\n", stderr);
        return VznInternalError;
    }
}
