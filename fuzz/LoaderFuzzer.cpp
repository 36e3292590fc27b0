// libFuzzer target of the dictionary loader. Each input is one dictionary file, or several
// separated by the bytes FF 00 FF 00, loaded one after another into one dictionary by the
// engine and by the plain reference rendering of the rules. A difference between the two, a
// crash, a hang or a sanitizer report is a finding.
#include "Dictionary.h"
#include "DifferentialCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The files live in memory; the engine opens them by name like any other file.
QString store(const QByteArray& bytes) {
    static const int fd = memfd_create("fuzzed.vzn", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        pwrite(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), 0) != bytes.size()) {
        std::perror("memfd");
        std::abort();
    }
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray separator("\xFF\x00\xFF\x00", 4);
    QList<QByteArray> files;
    qsizetype from = 0;
    for (qsizetype at; (at = input.indexOf(separator, from)) >= 0; from = at + separator.size())
        files.append(input.mid(from, at - from));
    files.append(input.mid(from));
    // Every data section, however short, is read by two threads from both sides of its middle,
    // and the index built by two, the paths that large files take: the one-thread path is what
    // each side runs.
    const QString difference = differenceFromReference(files, store, {}, LoadOptions{0, 0});
    if (!difference.isEmpty()) {
        std::fprintf(stderr, "engine and reference differ: %s\n", qPrintable(difference));
        std::abort();
    }
    return 0;
}
