#include "DictionaryText.h"

#include "BesideJob.h"
#include "DictionaryError.h"
#include "KeyHash.h"

#include <QChar>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(Q_OS_UNIX)
#include <cerrno>
#include <unistd.h>
#endif

namespace {

// windows-1251 bytes 0x80 to 0xBF; 0xC0 to 0xFF are А to я, U+0410 to U+044F, in order.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// The simple lower-case mapping of the capitals that windows-1251 holds (a test compares it
// with lowerCaseUnit for every byte).
constexpr char16_t lowerCapital(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0x0410 && c <= 0x042F))
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0x0400 && c <= 0x040F)
        return static_cast<char16_t>(c + 0x50);
    if (c == 0x0490)
        return 0x0491;
    return c;
}

constexpr std::array<char16_t, 256> makeTable(bool lower) {
    std::array<char16_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        const char16_t c = b < 0x80   ? static_cast<char16_t>(b)
                           : b < 0xC0 ? kUpperHalf[b - 0x80]
                                      : static_cast<char16_t>(0x0410 + (b - 0xC0));
        table[b] = lower ? lowerCapital(c) : c;
    }
    return table;
}

} // namespace

constexpr std::array<char16_t, 256> kWindows1251 = makeTable(false);
constexpr std::array<char16_t, 256> kWindows1251Lower = makeTable(true);
constexpr std::array<char16_t, 256> kWindows1251Code = [] {
    std::array<char16_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = KeyHash::code(kWindows1251Lower[b]);
    return table;
}();

namespace {

// Offsets of code units beyond what a file can give a key or value position.
constexpr qint64 kLargestText = std::numeric_limits<std::uint32_t>::max() - 1;

// Strict UTF-8: Qt's decoder flags overlong forms, surrogates, code points above U+10FFFF and
// truncated sequences; any of them makes the whole text empty. A second byte-order mark after
// the one already dropped is text (U+FEFF), so the decoder must not drop it too.
bool decodeUtf8Strictly(const char* in, qsizetype size, QString& out) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    out = decoder.decode(QByteArrayView(in, size));
    return !decoder.hasError();
}

QString utf16Text(const char* bytes, qsizetype byteCount, bool bigEndian) {
    const qsizetype units = byteCount / 2; // an odd last byte is ignored
    QString text(units, Qt::Uninitialized);
    if (bigEndian)
        qFromBigEndian<char16_t>(bytes, units, text.data());
    else
        qFromLittleEndian<char16_t>(bytes, units, text.data());
    return text;
}

bool startsWith(const QByteArray& bytes, std::initializer_list<std::uint8_t> prefix) {
    if (bytes.size() < static_cast<qsizetype>(prefix.size()))
        return false;
    qsizetype i = 0;
    for (const std::uint8_t byte : prefix)
        if (static_cast<std::uint8_t>(bytes[i++]) != byte)
            return false;
    return true;
}

#if defined(Q_OS_UNIX)
// Files at least this large are read by two threads, each into its half of the buffer: filling
// fresh memory (its page faults) costs about as much as the copy itself, and the halves fill side
// by side (benchmark Load).
constexpr qint64 kTwoReadersMinimum = qint64{4} << 20;

// Reads up to `size` bytes at `offset` into `into`; returns how many came before the end of
// the file or an error, which goes to `error`.
qint64 readAt(int fd, char* into, qint64 size, qint64 offset, int& error) {
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, static_cast<std::size_t>(size - got), offset + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

// Where the first zero byte is among `size` bytes, or -1.
qint64 firstZero(const char* bytes, qint64 size) {
    const void* zero = std::memchr(bytes, 0, static_cast<std::size_t>(size));
    return zero ? static_cast<const char*>(zero) - bytes : -1;
}

// Reads up to `size` bytes at `offset` into `into` as readAt does, a megabyte at a time, and
// looks for a zero byte in each megabyte while it is still in the processor's cache: `zero`
// gets where the first zero byte among them is, or -1.
qint64 readFindingZero(int fd, char* into, qint64 size, qint64 offset, int& error, qint64& zero) {
    constexpr qint64 kPiece = qint64{1} << 20;
    zero = -1;
    qint64 got = 0;
    while (got < size) {
        const qint64 wanted = std::min(kPiece, size - got);
        const qint64 n = readAt(fd, into + got, wanted, offset + got, error);
        if (zero < 0) {
            const qint64 at = firstZero(into + got, n);
            if (at >= 0)
                zero = got + at;
        }
        got += n;
        if (n < wanted)
            break;
    }
    return got;
}

// Reads the first `size` bytes of the file, the second half on a second thread; returns how
// many bytes from the start came without a gap (fewer when the file shrank meanwhile; the
// caller reads on from there). `zero` gets where the first zero byte among them is, or -1.
qint64 readInTwo(int fd, char* into, qint64 size, int& error, qint64& zero) {
    const qint64 half = (size / 2) & ~qint64{4095};
    int secondError = 0;
    qint64 secondGot = 0;
    qint64 secondZero = -1;
    BesideJob second(
        [&] { secondGot = readFindingZero(fd, into + half, size - half, half, secondError, secondZero); });
    const qint64 firstGot = readFindingZero(fd, into, half, 0, error, zero);
    second.wait();
    if (error == 0)
        error = secondError;
    if (firstGot < half)
        return firstGot;
    if (zero < 0 && secondZero >= 0)
        zero = half + secondZero;
    return half + secondGot;
}
#endif

QString unreadableMessage(const QString& fileName, const QString& reason) {
    return QStringLiteral("Не удаётся прочитать файл \"%1\". %2").arg(fileName, reason);
}

#if defined(__linux__)
// Advises the system on the whole pages of `page` bytes inside [data, data + size).
void adviseWholePages(void* data, std::size_t size, std::uintptr_t page, int advice) {
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}
#endif

} // namespace

void adviseLargePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    adviseWholePages(data, size, std::uintptr_t{2} << 20, MADV_HUGEPAGE);
#endif
}

void prefaultPages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    adviseWholePages(data, size, static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)), MADV_POPULATE_WRITE);
#endif
}

DictionaryText decodeDictionaryBytes(QByteArray bytes, qsizetype zeroFree) {
    DictionaryText text;
    if (startsWith(bytes, {0xFF, 0xFE}) || startsWith(bytes, {0xFE, 0xFF})) {
        text.isWide = true;
        text.wide = utf16Text(bytes.constData() + 2, bytes.size() - 2, bytes[0] == '\xFE');
    } else if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        text.isWide = true;
        if (!decodeUtf8Strictly(bytes.constData() + 3, bytes.size() - 3, text.wide))
            text.wide.clear();
    } else {
        text.narrow = std::move(bytes);
    }
    // A NUL ends the text. Both containers keep a NUL after their last unit.
    if (text.isWide) {
        const qsizetype nul = text.wide.indexOf(QChar(0));
        if (nul >= 0)
            text.wide.truncate(nul);
    } else {
        const qsizetype from = std::min(zeroFree, text.narrow.size());
        const void* nul = std::memchr(text.narrow.constData() + from, 0,
                                      static_cast<std::size_t>(text.narrow.size() - from));
        if (nul)
            text.narrow.truncate(static_cast<const char*>(nul) - text.narrow.constData());
    }
    return text;
}

DictionaryText readDictionaryFile(const QString& fileName, const QString& missingFileMessage) {
    if (!QFileInfo(fileName).isFile())
        throw DictionaryError(missingFileMessage);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw FileReadError(unreadableMessage(fileName, file.errorString()));
    const qint64 expected = file.size();
    if (expected > kLargestText)
        throw FileReadError(unreadableMessage(fileName, QStringLiteral("Файл слишком велик для словаря.")));
    QByteArray bytes(static_cast<qsizetype>(expected), Qt::Uninitialized);
    adviseLargePages(bytes.data(), static_cast<std::size_t>(bytes.size()));
    qint64 got = 0;
    qsizetype zeroFree = 0; // bytes from the start known to hold no zero byte
#if defined(Q_OS_UNIX)
    if (expected >= kTwoReadersMinimum) {
        int error = 0;
        qint64 zero = -1;
        got = readInTwo(file.handle(), bytes.data(), expected, error, zero);
        zeroFree = static_cast<qsizetype>(zero >= 0 ? zero : got);
        if (error != 0)
            throw FileReadError(unreadableMessage(fileName, QString::fromLocal8Bit(std::strerror(error))));
        if (!file.seek(got))
            throw FileReadError(unreadableMessage(fileName, file.errorString()));
    }
#endif
    while (got < expected) {
        const qint64 n = file.read(bytes.data() + got, expected - got);
        if (n < 0)
            throw FileReadError(unreadableMessage(fileName, file.errorString()));
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(static_cast<qsizetype>(got));
    // A file that grew while being read, or that reports no size (as some special files do).
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileReadError(unreadableMessage(fileName, file.errorString()));
    if (!rest.isEmpty()) {
        if (bytes.size() + rest.size() > kLargestText)
            throw FileReadError(
                unreadableMessage(fileName, QStringLiteral("Файл слишком велик для словаря.")));
        bytes.append(rest);
    }
    return decodeDictionaryBytes(std::move(bytes), zeroFree);
}
