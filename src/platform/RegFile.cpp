#include "RegFile.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

namespace {
const QString version5Header = QStringLiteral("Windows Registry Editor Version 5.00");
const QString version4Header = QStringLiteral("REGEDIT4");
const QString lineEnd = QStringLiteral("\r\n");
// A registry editor wraps hex data so that no line passes this width.
constexpr qsizetype wrapWidth = 80;

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::optional<QString> decode(const QByteArray& bytes) {
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    QByteArrayView body = bytes;
    if (bytes.startsWith("\xff\xfe")) {
        encoding = QStringDecoder::Utf16LE;
        body = body.sliced(2);
    } else if (bytes.startsWith("\xfe\xff")) {
        encoding = QStringDecoder::Utf16BE;
        body = body.sliced(2);
    } else if (bytes.startsWith("\xef\xbb\xbf")) {
        body = body.sliced(3);
    }
    if (encoding != QStringDecoder::Utf8 && body.size() % 2 != 0)
        return std::nullopt;
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(body);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

// The escapes of a registry export: backslash and quotation mark are preceded by a backslash.
QString escaped(const QString& text) {
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'"', QStringLiteral("\\\""));
    return out;
}

// Reads a quoted text starting at text[pos] == '"'; leaves pos after the closing quote.
std::optional<QString> readQuoted(const QString& text, qsizetype& pos) {
    QString out;
    for (++pos; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == u'"') {
            ++pos;
            return out;
        }
        if (c == u'\\' && pos + 1 < text.size() && (text[pos + 1] == u'\\' || text[pos + 1] == u'"'))
            ++pos;
        out.append(text[pos]);
    }
    return std::nullopt;
}

void skipSpaces(const QString& text, qsizetype& pos) {
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
}

std::optional<QByteArray> parseHexList(const QString& list) {
    QByteArray bytes;
    const QString compact = QString(list).remove(u' ').remove(u'\t');
    if (compact.isEmpty())
        return bytes;
    const QStringList parts = compact.split(u',');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() && i == parts.size() - 1)
            break; // a trailing comma
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        if (!ok || part.size() > 2 || byte > 0xff)
            return std::nullopt;
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

QByteArray utf16Bytes(const QString& text) {
    QByteArray bytes = QStringEncoder(QStringEncoder::Utf16LE)(text);
    return bytes;
}

bool isStringType(quint32 type) {
    return type == RegistryValue::String || type == RegistryValue::ExpandString ||
           type == RegistryValue::MultiString;
}

QString formatHex(const QString& prefix, const QByteArray& bytes) {
    QString out = prefix;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QString byte = QStringLiteral("%1").arg(static_cast<quint8>(bytes[i]), 2, 16, QChar(u'0'));
        const bool last = i == bytes.size() - 1;
        // Room for the byte, its comma and the continuation backslash.
        if (out.size() - lineStart + 4 > wrapWidth) {
            out += QStringLiteral("\\") + lineEnd + QStringLiteral("  ");
            lineStart = out.size() - 2;
        }
        out += byte;
        if (!last)
            out += u',';
    }
    return out;
}

QString formatValue(const QString& name, const RegistryValue& value) {
    const QString head = name.isEmpty() ? QStringLiteral("@=") : u'"' + escaped(name) + QStringLiteral("\"=");
    const QByteArray& data = value.data;
    if (value.type == RegistryValue::Dword && data.size() == 4)
        return head + QStringLiteral("dword:%1").arg(qFromLittleEndian<quint32>(data.constData()), 8, 16, QChar(u'0'));
    if (value.type == RegistryValue::String && data.size() >= 2 && data.size() % 2 == 0 && data.endsWith(QByteArray(2, '\0'))) {
        const QString text = QStringDecoder(QStringDecoder::Utf16LE)(QByteArrayView(data).chopped(2));
        // Only text the quoted form carries without loss goes there; the rest is written as hex.
        if (!text.contains(QChar(0)) && !text.contains(u'\r') && !text.contains(u'\n') &&
            RegistryValue::fromString(text).data == data)
            return head + u'"' + escaped(text) + u'"';
    }
    const QString prefix = value.type == RegistryValue::Binary
                               ? QStringLiteral("hex:")
                               : QStringLiteral("hex(%1):").arg(value.type, 0, 16);
    return formatHex(head + prefix, data);
}
} // namespace

std::optional<RegFile> RegFile::parse(const QByteArray& bytes) {
    const auto text = decode(bytes);
    if (!text)
        return std::nullopt;
    const QStringList lines = text->split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));

    RegFile file;
    bool headerSeen = false;
    bool version4 = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (!headerSeen) {
            if (line != version5Header && line != version4Header)
                return std::nullopt;
            headerSeen = true;
            version4 = line == version4Header;
            continue;
        }
        if (line.startsWith(u';')) {
            if (file.keys_.isEmpty())
                file.preamble_.append(line);
            else
                file.keys_.last().entries.append({QString(), {}, line});
            continue;
        }
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']') || line.size() < 3)
                return std::nullopt;
            file.keys_.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        if ((!line.startsWith(u'"') && !line.startsWith(u'@')) || file.keys_.isEmpty())
            return std::nullopt;

        qsizetype pos = 0;
        QString name;
        if (line[0] == u'@') {
            pos = 1;
        } else {
            const auto quoted = readQuoted(line, pos);
            if (!quoted)
                return std::nullopt;
            name = *quoted;
        }
        skipSpaces(line, pos);
        if (pos >= line.size() || line[pos] != u'=')
            return std::nullopt;
        ++pos;
        skipSpaces(line, pos);
        const QString data = line.mid(pos);

        RegistryValue value;
        if (data == u"-") {
            file.keys_.last().entries.append({QString(), {}, line});
            continue;
        }
        if (data.startsWith(u'"')) {
            qsizetype at = 0;
            const auto quoted = readQuoted(data, at);
            if (!quoted || !data.mid(at).trimmed().isEmpty())
                return std::nullopt;
            value = RegistryValue::fromString(*quoted);
        } else if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
            const QString digits = data.mid(6).trimmed();
            bool ok = false;
            const uint number = digits.toUInt(&ok, 16);
            if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith(u'+') || digits.startsWith(u'-'))
                return std::nullopt;
            value = RegistryValue::fromDword(number);
        } else if (data.startsWith(QStringLiteral("hex"), Qt::CaseInsensitive)) {
            const qsizetype colon = data.indexOf(u':');
            if (colon < 0)
                return std::nullopt;
            const QString kind = data.left(colon).toLower();
            if (kind == u"hex") {
                value.type = RegistryValue::Binary;
            } else if (kind.startsWith(QStringLiteral("hex(")) && kind.endsWith(u')')) {
                bool ok = false;
                value.type = kind.mid(4, kind.size() - 5).toUInt(&ok, 16);
                if (!ok)
                    return std::nullopt;
            } else {
                return std::nullopt;
            }
            // Long hex data continues on the next lines after a trailing backslash.
            QString list = data.mid(colon + 1).trimmed();
            while (list.endsWith(u'\\')) {
                list.chop(1);
                if (++i >= lines.size())
                    return std::nullopt;
                list += lines[i].trimmed();
            }
            const auto parsed = parseHexList(list);
            if (!parsed)
                return std::nullopt;
            value.data = *parsed;
            // A REGEDIT4 file holds the text of string types in 8 bits; the registry in UTF-16.
            if (version4 && isStringType(value.type)) {
                QStringDecoder utf8(QStringDecoder::Utf8);
                const QString decoded = utf8(value.data);
                if (utf8.hasError())
                    return std::nullopt;
                value.data = utf16Bytes(decoded);
            }
        } else {
            return std::nullopt;
        }
        file.keys_.last().entries.append({name, value, QString()});
    }
    if (!headerSeen)
        return std::nullopt;
    return file;
}

QByteArray RegFile::toBytes() const {
    QString text = version5Header + lineEnd + lineEnd;
    for (const QString& comment : preamble_)
        text += comment + lineEnd;
    if (!preamble_.isEmpty())
        text += lineEnd;
    for (const Key& key : keys_) {
        text += u'[' + key.header + u']' + lineEnd;
        for (const Entry& entry : key.entries)
            text += (entry.verbatim.isEmpty() ? formatValue(entry.name, entry.value) : entry.verbatim) + lineEnd;
        text += lineEnd;
    }
    return QByteArray("\xff\xfe") + utf16Bytes(text);
}

RegFile::Key* RegFile::findKey(const QString& keyPath) {
    for (qsizetype i = keys_.size() - 1; i >= 0; --i)
        if (sameName(keys_[i].header, keyPath))
            return &keys_[i];
    return nullptr;
}

const RegFile::Key* RegFile::findKey(const QString& keyPath) const {
    return const_cast<RegFile*>(this)->findKey(keyPath);
}

bool RegFile::hasKey(const QString& keyPath) const { return findKey(keyPath) != nullptr; }

void RegFile::addKey(const QString& keyPath) {
    if (!hasKey(keyPath))
        keys_.append({keyPath, {}});
}

std::optional<RegistryValue> RegFile::value(const QString& keyPath, const QString& name) const {
    // A key may appear more than once; as on import, the last line for a value wins.
    for (qsizetype k = keys_.size() - 1; k >= 0; --k) {
        if (!sameName(keys_[k].header, keyPath))
            continue;
        const QList<Entry>& entries = keys_[k].entries;
        for (qsizetype e = entries.size() - 1; e >= 0; --e)
            if (entries[e].verbatim.isEmpty() && sameName(entries[e].name, name))
                return entries[e].value;
    }
    return std::nullopt;
}

void RegFile::setValue(const QString& keyPath, const QString& name, const RegistryValue& value) {
    for (qsizetype k = keys_.size() - 1; k >= 0; --k) {
        if (!sameName(keys_[k].header, keyPath))
            continue;
        QList<Entry>& entries = keys_[k].entries;
        for (qsizetype e = entries.size() - 1; e >= 0; --e) {
            if (entries[e].verbatim.isEmpty() && sameName(entries[e].name, name)) {
                entries[e].value = value;
                return;
            }
        }
    }
    addKey(keyPath);
    findKey(keyPath)->entries.append({name, value, QString()});
}
