/*
 * Loads the same dictionary files into the engine's Dictionary and a ReferenceDictionary, and
 * returns a text describing the first way they differ, or an empty string when they agree. Files
 * are loaded in order, and after each one a failure must match the reference by message and the
 * version must match. The entries are then compared in order, then by size and by lookup. Next
 * come the analyses of a set of words, with and without pieces, and finally the full listing.
 * RecordingLineList keeps both the items and the calls made to it, so the order of clearing and
 * adding is checked too.
 */
#include "DifferentialCheck.h"

#include "Dictionary.h"
#include "RecordingLineList.h"
#include "ReferenceDictionary.h"

namespace {

// The item is copied because replace changes its string; each item is bracketed, with \r\n shown
// as ⏎.
QString show(const QStringList& items) {
    QStringList escaped;
    for (const QString& item : items) {
        QString text = item;
        escaped.append(QLatin1Char('[') + text.replace(QStringLiteral("\r\n"), QStringLiteral("⏎")) +
                       QLatin1Char(']'));
    }
    return escaped.join(QLatin1Char(' '));
}

// Words worth analysing: the keys, a capital at the front, two keys run together, a key
// between other letters, and the given ones; few enough to stay quick.
QStringList wordsToAnalyse(const ReferenceDictionary& reference, const QStringList& given) {
    // At most the first 12 keys, in the reference's order. Each adds itself, a capitalised form,
    // itself followed by the next key (the last wraps to the first), and x + key + its first two
    // letters + ё: for "кот" and "от", that gives "Кот", "котот" and "xкоткоё". The empty string
    // is added last.
    QStringList words = given;
    QStringList keys;
    for (const auto& entry : reference.words) {
        keys.append(entry.first);
        if (keys.size() == 12)
            break;
    }
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& key = keys[i];
        words.append(key);
        words.append(key.left(1).toUpper() + key.mid(1));
        words.append(key + keys[(i + 1) % keys.size()]);
        words.append(QStringLiteral("x") + key + key.left(2) + QStringLiteral("ё"));
    }
    words.append(QString());
    // The reference tries every piece of a word, so long ones are cut short.
    for (QString& word : words)
        word.truncate(48);
    return words;
}

} // namespace

QString differenceFromReference(const QList<QByteArray>& files,
                                const std::function<QString(const QByteArray&)>& store,
                                const QStringList& given, const LoadOptions& options) {
    Dictionary engine;
    ReferenceDictionary reference;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::optional<QString> expected = reference.load(files[i]);
        QString thrown;
        bool failed = false;
        try {
            // store turns a file's bytes into the string Dictionary::Load is given.
            engine.Load(store(files[i]), options);
        } catch (const DictionaryError& error) {
            failed = true;
            thrown = error.message();
        }
        // A mismatch is one side failing alone, or both failing with different messages; the side
        // that loaded is shown as "(loaded)".
        if (failed != expected.has_value() || (failed && thrown != *expected))
            return QStringLiteral("load %1: engine says \"%2\", reference \"%3\"")
                .arg(i)
                .arg(failed ? thrown : QStringLiteral("(loaded)"),
                     expected.value_or(QStringLiteral("(loaded)")));
        if (engine.version != reference.version)
            return QStringLiteral("load %1: version %2, reference %3")
                .arg(i)
                .arg(engine.version)
                .arg(reference.version);
    }

    QStringList engineEntries;
    // Keys and values are flattened in iteration order, so the engine must list its entries in the
    // same order as the reference.
    engine.words.forEach([&engineEntries](QStringView key, QStringView value) {
        engineEntries.append(key.toString());
        engineEntries.append(value.toString());
    });
    QStringList referenceEntries;
    for (const auto& [key, value] : reference.words) {
        referenceEntries.append(key);
        referenceEntries.append(value);
    }
    if (engineEntries != referenceEntries)
        return QStringLiteral("entries: %1\nreference: %2").arg(show(engineEntries), show(referenceEntries));
    if (engine.words.size() != reference.words.size())
        return QStringLiteral("size %1, reference %2").arg(engine.words.size()).arg(reference.words.size());

    for (const auto& [key, value] : reference.words) {
        if (engine.words.value(key) != std::optional<QString>(value))
            return QStringLiteral("value of [%1]").arg(key);
    }

    RecordingLineList out;
    for (const QString& word : wordsToAnalyse(reference, given)) {
        for (const bool pieces : {false, true}) {
            // One item is added before the analysis, so calls[0] is that add and calls[1] must be
            // "clear": Translate has to clear its output before adding. The items must then hold
            // only the reference's lines.
            out.calls.clear();
            out.Add(QStringLiteral("left over"));
            engine.Translate(word, out, pieces);
            const QStringList expected = reference.translate(word, pieces);
            if (out.items != expected || out.calls.value(1) != QStringLiteral("clear"))
                return QStringLiteral("analysis of [%1]%2: %3\nreference: %4")
                    .arg(word, pieces ? QStringLiteral(" with pieces") : QString(), show(out.items),
                         show(expected));
        }
        // A word that is not a key must not be found by lookup.
        if (!reference.words.count(word) && engine.words.value(word))
            return QStringLiteral("[%1] found, but is no key").arg(word);
    }

    out.calls.clear();
    // The listing must be exactly one clear and then one add, with the whole listing as a single
    // item.
    engine.ListAll(out);
    const QStringList listing{reference.listAll()};
    if (out.items != listing || out.calls != QStringList{QStringLiteral("clear"), QStringLiteral("add")})
        return QStringLiteral("listing: %1\nreference: %2").arg(show(out.items), show(listing));
    return QString();
}
