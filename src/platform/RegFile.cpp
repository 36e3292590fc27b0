#include "RegFile.h"

#include <QStringDecoder>
#include <QtEndian>
#include <utility>

namespace {
const QString version5Header = QStringLiteral("Windows Registry Editor Version 5.00");
const QString version4Header = QStringLiteral("REGEDIT4");
const QString lineEnd = QStringLiteral("\r\n");
// A registry editor wraps hex data so that no line passes this width.
constexpr qsizetype wrapWidth = 80;

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Trailing backslashes name the same key.
QString keyPathOf(QString path) {
    while (path.endsWith(u'\\'))
        path.chop(1);
    return path;
}

bool isSameOrBelow(const QString& path, const QString& ancestor) {
    if (path.size() == ancestor.size())
        return sameName(path, ancestor);
    return path.size() > ancestor.size() && path[ancestor.size()] == u'\\' &&
           sameName(path.first(ancestor.size()), ancestor);
}

// UTF-16 code units as they stand: a registry editor takes unpaired surrogates too.
QString fromUtf16Units(QByteArrayView bytes, bool bigEndian) {
    const qsizetype units = bytes.size() / 2;
    const bool oddByte = bytes.size() % 2 != 0 && bytes.back() != '\0';
    QString text(units + (oddByte ? 1 : 0), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const quint8*>(bytes.data());
    for (qsizetype i = 0; i < units; ++i, in += 2)
        out[i] = static_cast<char16_t>(bigEndian ? (in[0] << 8) | in[1] : (in[1] << 8) | in[0]);
    if (oddByte)
        out[units] = QChar::ReplacementCharacter;
    return text;
}

QByteArray utf16Bytes(const QString& text) {
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

QString fromCodePage(QByteArrayView bytes) {
    QStringDecoder codePage("windows-1251");
    return codePage.isValid() ? QString(codePage(bytes)) : QString::fromLatin1(bytes);
}

// Strict UTF-8 where the bytes are UTF-8, else the 8-bit code page of the Russian systems that
// older exports were made on.
QString fromEightBit(QByteArrayView bytes, bool* usedCodePage = nullptr) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (usedCodePage)
        *usedCodePage = utf8.hasError();
    if (!utf8.hasError())
        return text;
    return fromCodePage(bytes);
}

struct DecodedText {
    QString text;
    bool codePage = false; // 8-bit text that was not UTF-8
};

DecodedText decode(QByteArrayView bytes) {
    DecodedText decoded;
    if (bytes.startsWith("\xff\xfe"))
        decoded.text = fromUtf16Units(bytes.sliced(2), false);
    else if (bytes.startsWith("\xfe\xff"))
        decoded.text = fromUtf16Units(bytes.sliced(2), true);
    else if (bytes.startsWith("\xef\xbb\xbf"))
        decoded.text = QStringDecoder(QStringDecoder::Utf8)(bytes.sliced(3));
    // Without a byte-order mark, UTF-16 shows as a zero byte beside the header's first letter.
    else if (bytes.size() >= 2 && bytes[0] != '\0' && bytes[1] == '\0')
        decoded.text = fromUtf16Units(bytes, false);
    else if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] != '\0')
        decoded.text = fromUtf16Units(bytes, true);
    else
        decoded.text = fromEightBit(bytes, &decoded.codePage);
    // Some tools end the file with a NUL terminator.
    while (decoded.text.endsWith(QChar(0)))
        decoded.text.chop(1);
    return decoded;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.sliced(start));
    return lines;
}

// What may follow a key line or a value on its line: nothing, or a comment. Gives the comment
// ("; ..." or empty), nullopt for anything else.
std::optional<QString> trailingComment(const QString& rest) {
    const QString trimmed = rest.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';'))
        return trimmed;
    return std::nullopt;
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

int hexDigitValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

bool isHexDigits(const QString& text, qsizetype maxLength) {
    if (text.isEmpty() || text.size() > maxLength)
        return false;
    for (const QChar c : text)
        if (hexDigitValue(c.unicode()) < 0)
            return false;
    return true;
}

std::optional<quint32> readDword(const QString& digits) {
    if (!isHexDigits(digits, 8))
        return std::nullopt;
    return digits.toUInt(nullptr, 16);
}

// "hex" or "hex(N)" before the colon of hex data.
std::optional<quint32> readHexType(const QString& kind) {
    if (sameName(kind, QStringLiteral("hex")))
        return RegistryValue::Binary;
    if (!kind.startsWith(QStringLiteral("hex("), Qt::CaseInsensitive) || !kind.endsWith(u')'))
        return std::nullopt;
    return readDword(kind.sliced(4, kind.size() - 5));
}

// Bytes of one or two hex digits, separated by commas, perhaps a trailing comma. Spaces and tabs
// may stand before a byte but, as the registry editor has it, not between a byte and its comma.
std::optional<QByteArray> readHexList(const QString& list) {
    QByteArray bytes;
    bytes.reserve(list.size() / 3 + 1);
    int digits = 0;
    int byte = 0;
    bool spaceAfterDigits = false;
    for (const QChar c : list) {
        const char16_t unit = c.unicode();
        if (unit == u' ' || unit == u'\t') {
            spaceAfterDigits = digits > 0;
            continue;
        }
        if (spaceAfterDigits)
            return std::nullopt;
        if (unit == u',') {
            if (digits == 0)
                return std::nullopt;
            bytes.append(static_cast<char>(byte));
            digits = byte = 0;
            continue;
        }
        const int value = hexDigitValue(unit);
        if (value < 0 || ++digits > 2)
            return std::nullopt;
        byte = byte * 16 + value;
    }
    if (digits > 0)
        bytes.append(static_cast<char>(byte));
    return bytes;
}

bool isStringType(quint32 type) {
    return type == RegistryValue::String || type == RegistryValue::ExpandString ||
           type == RegistryValue::MultiString;
}

QString formatHex(const QString& prefix, const QByteArray& bytes) {
    static constexpr char16_t digits[] = u"0123456789abcdef";
    QString out = prefix;
    out.reserve(prefix.size() + bytes.size() * 4 + 8);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Room for the byte, its comma and the continuation backslash.
        if (out.size() - lineStart + 4 > wrapWidth) {
            out += QStringLiteral("\\") + lineEnd + QStringLiteral("  ");
            lineStart = out.size() - 2;
        }
        const auto byte = static_cast<quint8>(bytes[i]);
        out += QChar(digits[byte >> 4]);
        out += QChar(digits[byte & 0xf]);
        if (i != bytes.size() - 1)
            out += u',';
    }
    return out;
}

// The text of REG_SZ data when the quoted form carries it exactly: whole UTF-16 (the quoted
// form is read as text, and text has no unpaired surrogates), one terminating NUL and no other,
// no line break.
std::optional<QString> quotableText(const RegistryValue& value) {
    const QByteArray& data = value.data;
    if (value.type != RegistryValue::String || data.size() < 2 || data.size() % 2 != 0 ||
        !data.endsWith(QByteArray(2, '\0')))
        return std::nullopt;
    const QString text = fromUtf16Units(QByteArrayView(data).chopped(2), false);
    if (!text.isValidUtf16() || text.contains(QChar(0)) || text.contains(u'\r') || text.contains(u'\n'))
        return std::nullopt;
    return text;
}

QString formatValue(const QString& name, const RegistryValue& value) {
    const QString head = name.isEmpty() ? QStringLiteral("@=") : u'"' + escaped(name) + QStringLiteral("\"=");
    if (value.type == RegistryValue::Dword && value.data.size() == 4)
        return head + QStringLiteral("dword:%1")
                          .arg(qFromLittleEndian<quint32>(value.data.constData()), 8, 16, QChar(u'0'));
    if (const auto text = quotableText(value))
        return head + u'"' + escaped(*text) + u'"';
    const QString prefix = value.type == RegistryValue::Binary
                               ? QStringLiteral("hex:")
                               : QStringLiteral("hex(%1):").arg(value.type, 0, 16);
    return formatHex(head + prefix, value.data);
}
} // namespace

// Reads the lines of a decoded file one construct at a time: the header, key lines, value lines
// with their continuation lines. Lines it cannot make sense of are kept where they stand.
class RegFile::Reader {
  public:
    explicit Reader(const DecodedText& decoded)
        : lines_(splitLines(decoded.text)), codePage_(decoded.codePage) {}

    std::optional<RegFile> read() {
        if (!readHeader())
            return std::nullopt;
        while (at_ < lines_.size()) {
            const QString line = lines_[at_].trimmed();
            if (line.isEmpty())
                ++at_;
            else if (line.startsWith(u'['))
                readKeyLine(line);
            else if (line.startsWith(u'"') || line.startsWith(u'@'))
                readValueLine();
            else
                keep(lines_[at_++]); // a comment, or a line that is not understood
        }
        return std::move(file_);
    }

  private:
    struct ValueLine {
        QString name;
        std::optional<RegistryValue> value; // nullopt: the line deletes the value
        QString comment;
    };

    bool readHeader() {
        while (at_ < lines_.size() && lines_[at_].trimmed().isEmpty())
            ++at_;
        if (at_ == lines_.size())
            return false;
        const QString line = lines_[at_++].trimmed();
        version4_ = sameName(line, version4Header);
        return version4_ || sameName(line, version5Header);
    }

    // "[path]" or "[-path]". As in the registry editor, the path ends at the last ']' and what
    // follows it (a comment, as a rule) is passed over; it is kept all the same. A line without
    // a path leaves the key before it open.
    void readKeyLine(const QString& line) {
        const QString& original = lines_[at_++];
        const qsizetype close = line.lastIndexOf(u']');
        const QString inner = close < 0 ? QString() : line.sliced(1, close - 1);
        const bool deletion = inner.startsWith(u'-');
        const QString path = keyPathOf(deletion ? inner.sliced(1) : inner);
        if (path.isEmpty()) {
            keep(original);
        } else if (deletion) {
            deleteKey(path);
            // Values after a key deletion go to no key; they are kept under it as lines.
            file_.sections_.append({QString(), QString(), original, {}, true});
        } else {
            file_.sections_.append({path, line.sliced(close + 1).trimmed(), QString(), {}, false});
        }
    }

    // A value with its continuation lines, or a value deletion. Where it cannot be read, or no
    // key is open, its lines are kept as they stand.
    void readValueLine() {
        const qsizetype first = at_;
        QStringList comments;
        const auto parsed = readValue(comments);
        Section* section = file_.sections_.isEmpty() || file_.sections_.last().path.isEmpty()
                               ? nullptr
                               : &file_.sections_.last();
        if (!parsed || !section) {
            keep(lines_.sliced(first, at_ - first).join(lineEnd));
            return;
        }
        if (!parsed->value) {
            deleteValue(section->path, parsed->name);
            return;
        }
        section->entries.append({true, parsed->name, *parsed->value, parsed->comment, QString()});
        for (const QString& comment : comments)
            section->entries.append({false, QString(), {}, QString(), comment});
    }

    std::optional<ValueLine> readValue(QStringList& comments) {
        const QString line = lines_[at_++].trimmed();
        ValueLine parsed;
        qsizetype pos = 0;
        if (line[0] == u'@') {
            pos = 1;
        } else {
            const auto quoted = readQuoted(line, pos);
            if (!quoted)
                return std::nullopt;
            parsed.name = *quoted;
        }
        skipSpaces(line, pos);
        if (pos >= line.size() || line[pos] != u'=')
            return std::nullopt;
        skipSpaces(line, ++pos);
        const QString data = line.sliced(pos);

        if (data.startsWith(u'-')) {
            if (!trailingComment(data.sliced(1)))
                return std::nullopt;
            return parsed;
        }
        if (data.startsWith(u'"')) {
            qsizetype end = 0;
            const auto text = readQuoted(data, end);
            const auto comment = text ? trailingComment(data.sliced(end)) : std::nullopt;
            if (!comment)
                return std::nullopt;
            parsed.value = RegistryValue::fromString(*text);
            parsed.comment = *comment;
            return parsed;
        }
        // Numbers and hex data end where a comment begins.
        const qsizetype semicolon = data.indexOf(u';');
        parsed.comment = semicolon < 0 ? QString() : data.sliced(semicolon);
        const QString body = semicolon < 0 ? data : data.first(semicolon);
        if (body.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
            const auto number = readDword(body.sliced(6).trimmed());
            if (!number)
                return std::nullopt;
            parsed.value = RegistryValue::fromDword(*number);
            return parsed;
        }
        const qsizetype colon = body.indexOf(u':');
        const auto type = colon < 0 ? std::nullopt : readHexType(body.first(colon));
        if (!type)
            return std::nullopt;
        const auto bytes = readHexData(body.sliced(colon + 1).trimmed(), parsed.comment, comments);
        if (!bytes)
            return std::nullopt;
        parsed.value = RegistryValue{*type, *bytes};
        // A REGEDIT4 file holds the text of string types in 8 bits; the registry in UTF-16.
        if (version4_ && isStringType(*type)) {
            // Text in the same code page as the file's own, where the file is in one.
            parsed.value->data = utf16Bytes(codePage_ ? fromCodePage(*bytes) : fromEightBit(*bytes));
        }
        return parsed;
    }

    // Hex data continues on the next lines after a trailing backslash; blank and comment lines
    // between them are passed over, and comments among them kept after the value.
    std::optional<QByteArray> readHexData(QString list, QString& comment, QStringList& comments) {
        while (list.endsWith(u'\\')) {
            list.chop(1);
            if (!comment.isEmpty())
                comments.append(std::exchange(comment, QString()));
            const auto next = readContinuation(comments);
            if (!next)
                return std::nullopt;
            const qsizetype semicolon = next->indexOf(u';');
            if (semicolon >= 0)
                comment = next->sliced(semicolon);
            list += (semicolon < 0 ? *next : next->first(semicolon)).trimmed();
        }
        return readHexList(list);
    }

    // The next line of continued hex data. Hex data never starts like a key or a value, so such
    // a line (or the end of the file) ends the data unfinished and is read on its own.
    std::optional<QString> readContinuation(QStringList& comments) {
        QStringList passed;
        for (qsizetype i = at_; i < lines_.size(); ++i) {
            const QString line = lines_[i].trimmed();
            if (line.isEmpty())
                continue;
            if (line.startsWith(u';')) {
                passed.append(lines_[i]);
                continue;
            }
            if (line.startsWith(u'[') || line.startsWith(u'"') || line.startsWith(u'@'))
                return std::nullopt;
            comments += passed;
            at_ = i + 1;
            return line;
        }
        return std::nullopt;
    }

    void keep(const QString& lines) {
        if (file_.sections_.isEmpty())
            file_.preamble_.append(lines);
        else
            file_.sections_.last().entries.append({false, QString(), {}, QString(), lines});
    }

    // As an import does: the key and every key below it are gone.
    void deleteKey(const QString& path) {
        file_.sections_.removeIf([&](const Section& section) {
            return !section.path.isEmpty() && isSameOrBelow(section.path, path);
        });
    }

    void deleteValue(const QString& path, const QString& name) {
        for (Section& section : file_.sections_)
            if (sameName(section.path, path))
                section.entries.removeIf(
                    [&](const Entry& entry) { return entry.isValue && sameName(entry.name, name); });
    }

    QStringList lines_;
    qsizetype at_ = 0;
    bool codePage_ = false;
    bool version4_ = false;
    RegFile file_;
};

std::optional<RegFile> RegFile::parse(const QByteArray& bytes) {
    return Reader(decode(bytes)).read();
}

QByteArray RegFile::toBytes() const {
    QString text = version5Header + lineEnd + lineEnd;
    for (const QString& lines : preamble_)
        text += lines + lineEnd;
    if (!preamble_.isEmpty())
        text += lineEnd;
    for (const Section& section : sections_) {
        // A key deletion has done its work on reading.
        if (section.deletesKey && section.entries.isEmpty())
            continue;
        if (section.path.isEmpty())
            text += section.keptHeader;
        else
            text +=
                u'[' + section.path + u']' + (section.comment.isEmpty() ? QString() : u' ' + section.comment);
        text += lineEnd;
        for (const Entry& entry : section.entries) {
            if (!entry.isValue)
                text += entry.kept;
            else
                text += formatValue(entry.name, entry.value) +
                        (entry.comment.isEmpty() ? QString() : u' ' + entry.comment);
            text += lineEnd;
        }
        text += lineEnd;
    }
    return QByteArray("\xff\xfe") + utf16Bytes(text);
}

RegFile::Section* RegFile::findKey(const QString& keyPath) {
    const QString path = keyPathOf(keyPath);
    for (qsizetype i = sections_.size() - 1; i >= 0; --i)
        if (!sections_[i].path.isEmpty() && sameName(sections_[i].path, path))
            return &sections_[i];
    return nullptr;
}

const RegFile::Section* RegFile::findKey(const QString& keyPath) const {
    return const_cast<RegFile*>(this)->findKey(keyPath);
}

bool RegFile::hasKey(const QString& keyPath) const {
    return findKey(keyPath) != nullptr;
}

void RegFile::addKey(const QString& keyPath) {
    if (!hasKey(keyPath))
        sections_.append({keyPathOf(keyPath), QString(), QString(), {}, false});
}

std::optional<RegistryValue> RegFile::value(const QString& keyPath, const QString& name) const {
    // A key may appear more than once; as on import, the last line for a value wins.
    const QString path = keyPathOf(keyPath);
    for (qsizetype s = sections_.size() - 1; s >= 0; --s) {
        if (sections_[s].path.isEmpty() || !sameName(sections_[s].path, path))
            continue;
        const QList<Entry>& entries = sections_[s].entries;
        for (qsizetype e = entries.size() - 1; e >= 0; --e)
            if (entries[e].isValue && sameName(entries[e].name, name))
                return entries[e].value;
    }
    return std::nullopt;
}

void RegFile::setValue(const QString& keyPath, const QString& name, const RegistryValue& value) {
    const QString path = keyPathOf(keyPath);
    for (qsizetype s = sections_.size() - 1; s >= 0; --s) {
        if (sections_[s].path.isEmpty() || !sameName(sections_[s].path, path))
            continue;
        QList<Entry>& entries = sections_[s].entries;
        for (qsizetype e = entries.size() - 1; e >= 0; --e) {
            if (entries[e].isValue && sameName(entries[e].name, name)) {
                entries[e].value = value;
                return;
            }
        }
    }
    addKey(path);
    findKey(path)->entries.append({true, name, value, QString(), QString()});
}

RegFile::Contents RegFile::contents() const {
    Contents contents;
    for (const Section& section : sections_) {
        if (section.path.isEmpty())
            continue;
        auto& values = contents[section.path.toCaseFolded()];
        for (const Entry& entry : section.entries)
            if (entry.isValue)
                values.insert(entry.name.toCaseFolded(), entry.value);
    }
    return contents;
}
