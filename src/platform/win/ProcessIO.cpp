#include "ProcessIO.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which they build on.
#include <psapi.h>
#include <shellapi.h>

QStringList programArguments(int argc, char* argv[]) {
    // argv holds the arguments in the ANSI code page, which loses every letter outside it (a
    // Cyrillic word on a Western system); the wide command line keeps them all.
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    if (!wide) {
        for (int i = 1; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        return arguments;
    }
    arguments.reserve(count);
    for (int i = 1; i < count; ++i)
        arguments.append(QString::fromWCharArray(wide[i]));
    LocalFree(wide);
    return arguments;
}

namespace {
UINT consoleCodePageAtStart = 0;

void restoreConsoleCodePage() {
    SetConsoleOutputCP(consoleCodePageAtStart);
}

bool isConsole(int descriptor) {
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), &mode) != 0;
}
} // namespace

void useParentConsole() {
    const auto redirected = [](DWORD stream) {
        const HANDLE handle = GetStdHandle(stream);
        return handle && handle != INVALID_HANDLE_VALUE;
    };
    if (redirected(STD_OUTPUT_HANDLE) || redirected(STD_ERROR_HANDLE) ||
        !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
}

void openStandardStreams(QFile& out, QFile& err) {
    const int outDescriptor = _fileno(stdout);
    const int errDescriptor = _fileno(stderr);
    // Text mode would turn every "\n" into "\r\n": the output is the same bytes as elsewhere.
    _setmode(outDescriptor, _O_BINARY);
    _setmode(errDescriptor, _O_BINARY);
    // A console shows bytes in its own code page; UTF-8 text needs it to be UTF-8 while we write.
    if ((isConsole(outDescriptor) || isConsole(errDescriptor)) && GetConsoleOutputCP() != CP_UTF8) {
        consoleCodePageAtStart = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
        std::atexit(restoreConsoleCodePage);
    }
    out.open(outDescriptor, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    err.open(errDescriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
}

double peakMemoryMegabytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0.0;
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}
