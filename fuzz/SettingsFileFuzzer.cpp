// libFuzzer target of the settings file's reader and writer. Each input is the bytes of a file.
// For every file the reader accepts: the saved file is accepted and reads the same values,
// saving it again gives the same bytes, and a value the program writes into it reads back with
// everything else unchanged. A difference, a crash, a hang or a sanitizer report is a finding.
#include "RegFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
const QString ourKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0");

[[noreturn]] void fail(const char* what, const QByteArray& saved) {
    std::fprintf(stderr, "%s\nsaved file (UTF-16LE, hex): %s\n", what, saved.toHex().constData());
    std::abort();
}

// Any code units at all, unpaired surrogates, NULs and line breaks included.
QString textFrom(const QByteArray& bytes) {
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size() && text.size() < 24; i += 2)
        text.append(QChar(
            static_cast<char16_t>(static_cast<quint8>(bytes[i]) | (static_cast<quint8>(bytes[i + 1]) << 8))));
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto file = RegFile::parse(input);
    if (!file)
        return 0;
    const QByteArray saved = file->toBytes();
    const auto back = RegFile::parse(saved);
    if (!back)
        fail("the saved file is refused", saved);
    if (back->contents() != file->contents())
        fail("the saved file reads other values", saved);
    if (back->toBytes() != saved)
        fail("saving the saved file gives other bytes", saved);

    RegFile updated = *back;
    const RegistryValue written = RegistryValue::fromString(textFrom(input.right(48)));
    updated.setValue(ourKey, QStringLiteral("sEdit1"), written);
    RegFile::Contents expected = back->contents();
    expected[ourKey.toCaseFolded()].insert(QStringLiteral("sedit1"), written);
    const auto reread = RegFile::parse(updated.toBytes());
    if (!reread || reread->contents() != expected)
        fail("a value the program writes does not read back, or changes others", updated.toBytes());
    return 0;
}
