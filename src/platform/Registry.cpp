/*
 * Builds the registry access object over a backend picked when the program is compiled: the
 * Windows registry on Windows, elsewhere the registry export file. Values travel as registry
 * bytes, made by the RegistryValue factories here and decoded by the read methods, which check
 * size and type and throw RegistryError. Registry keeps at most one key open, remembers the first
 * value written under it, and closeKey names that value when the backend cannot keep the writes.
 * Opening a new key closes the previous one first.
 */
#include "Registry.h"

#include <QtEndian>

#ifdef Q_OS_WIN
#include "win/WinRegistry.h"
#else
#include "RegFileRegistry.h"
#endif

namespace {
QString messageFor(const char* format, const QString& name) {
    return QString::fromLatin1(format).arg(name);
}

[[noreturn]] void failGet(const QString& name) {
    throw RegistryError(messageFor("Failed to get data for '%1'", name));
}
[[noreturn]] void failType(const QString& name) {
    throw RegistryError(messageFor("Invalid data type for '%1'", name));
}
[[noreturn]] void failSet(const QString& name) {
    throw RegistryError(messageFor("Failed to set data for '%1'", name));
}

std::unique_ptr<RegistryBackend> currentUserRegistry() {
#ifdef Q_OS_WIN
    return std::make_unique<WinRegistry>();
#else
    return std::make_unique<RegFileRegistry>();
#endif
}
} // namespace

// Four bytes, least significant first: 0x01020304 is stored as 04 03 02 01.
RegistryValue RegistryValue::fromDword(quint32 number) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(number, bytes.data());
    return {Dword, bytes};
}

RegistryValue RegistryValue::fromString(const QString& text) {
    // UTF-16LE with the terminating NUL, as the registry stores a REG_SZ.
    QByteArray bytes;
    // Two bytes per UTF-16 unit plus two for the NUL: "ab" gives six bytes, 61 00 62 00 00 00.
    bytes.reserve((text.size() + 1) * 2);
    // A QString iterates UTF-16 code units, so a character outside the basic plane goes out as its
    // two surrogates, as the registry holds it.
    for (const QChar unit : text) {
        bytes.append(static_cast<char>(unit.unicode() & 0xff));
        bytes.append(static_cast<char>(unit.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return {String, bytes};
}

Registry::Registry() : Registry(currentUserRegistry()) {}

Registry::Registry(std::unique_ptr<RegistryBackend> backend) : backend_(std::move(backend)) {}

Registry::~Registry() {
    if (open_)
        backend_->closeKey();
}

bool Registry::openKey(const QString& key, bool canCreate) {
    // Closing the previous key can throw RegistryError when its values could not be kept, and then
    // no new key is opened.
    if (open_)
        closeKey();
    // "\SOFTWARE\x\" becomes "SOFTWARE\x"; a key made only of backslashes becomes empty, which the
    // file backend opens as its root.
    QString path = key;
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    while (path.endsWith(u'\\'))
        path.chop(1);
    open_ = backend_->openKey(path, canCreate);
    // The name remembered for a failing close belongs to this key only.
    firstWritten_.reset();
    return open_;
}

void Registry::closeKey() {
    if (!open_)
        return;
    // Cleared before the backend call, so a throw below still leaves the object closed and the
    // destructor does not close again.
    open_ = false;
    // With nothing written, the error names the empty string.
    const QString first = firstWritten_.value_or(QString());
    firstWritten_.reset();
    if (!backend_->closeKey())
        failSet(first);
}

bool Registry::valueExists(const QString& name) const {
    return open_ && backend_->value(name).has_value();
}

qint32 Registry::readInteger(const QString& name) const {
    const auto stored = open_ ? backend_->value(name) : std::nullopt;
    // The old platform read into a four-byte buffer: longer data fails before the type is seen.
    if (!stored || stored->data.size() > 4)
        failGet(name);
    if (stored->type != RegistryValue::Dword)
        failType(name);
    // Shorter data is zero-padded on the high side: bytes 05 00 read as 5.
    QByteArray bytes = stored->data;
    bytes.append(4 - bytes.size(), '\0');
    return qFromLittleEndian<qint32>(bytes.constData());
}

QString Registry::readString(const QString& name) const {
    const auto stored = open_ ? backend_->value(name) : std::nullopt;
    // Empty data returns here, before any type check, so an empty value of any type reads as "".
    if (!stored || stored->data.isEmpty())
        return QString();
    if (stored->type != RegistryValue::String && stored->type != RegistryValue::ExpandString)
        failType(name);
    QString text;
    const QByteArray& bytes = stored->data;
    // An odd last byte is skipped, and reading stops at the first NUL unit.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit =
            static_cast<char16_t>(static_cast<quint8>(bytes[i]) | (static_cast<quint8>(bytes[i + 1]) << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

void Registry::writeInteger(const QString& name, qint32 value) {
    write(name, RegistryValue::fromDword(static_cast<quint32>(value)));
}

void Registry::writeString(const QString& name, const QString& value) {
    write(name, RegistryValue::fromString(value));
}

void Registry::write(const QString& name, const RegistryValue& value) {
    if (!open_ || !backend_->setValue(name, value))
        failSet(name);
    // Set only after a successful write, so a failed write is never the name reported by closeKey.
    if (!firstWritten_)
        firstWritten_ = name;
}
