/*
 * Builds Russian-looking words, translations and whole dictionary files from one 64-bit state that
 * next() advances, with every random choice going through below(). The output therefore depends on
 * the seed and on the exact order of the below() calls, so adding, removing or reordering a draw
 * changes every word after it. word() glues a prefix, a root, sometimes a second root, sometimes a
 * suffix and an ending. translation() joins two or three words and sometimes adds a note line.
 * dictionary() writes a header, then distinct headwords with translations, and encodes the text as
 * windows-1251; pastedText() strings words together and cuts them to an exact length.
 */
#include "DictionaryGenerator.h"

#include <QSet>
#include <QStringEncoder>

#include <array>

namespace {

constexpr std::array<const char16_t*, 24> kPrefixes = {
    u"",   u"",   u"",   u"",    u"",   u"",    u"",  u"",     u"по", u"пере", u"при", u"за",
    u"на", u"от", u"вы", u"раз", u"со", u"про", u"у", u"пред", u"об", u"под",  u"до",  u"вз"};
constexpr std::array<const char16_t*, 64> kRoots = {
    u"вод",  u"вед",  u"вид", u"свет", u"мер",  u"мир",  u"род",  u"ход",  u"бер", u"дел", u"дом",
    u"жив",  u"зна",  u"кон", u"лад",  u"лик",  u"лом",  u"мол",  u"нос",  u"пис", u"рек", u"сек",
    u"слав", u"слов", u"сол", u"стан", u"твор", u"тек",  u"хран", u"чест", u"яр",  u"вер", u"вол",
    u"гор",  u"гос",  u"дар", u"дух",  u"зем",  u"зор",  u"кол",  u"круг", u"лес", u"люб", u"мят",
    u"нрав", u"пут",  u"рад", u"рос",  u"сил",  u"сред", u"стр",  u"сух",  u"тем", u"тих", u"ум",
    u"хлеб", u"цвет", u"час", u"чуд",  u"шир",  u"ясн",  u"звон", u"крес", u"пёс"};
constexpr std::array<const char16_t*, 32> kEndings = {
    u"а",  u"о",  u"ить", u"ать",  u"ный",  u"ение", u"ник",  u"ка",  u"ец", u"ость", u"ие",
    u"ой", u"ёк", u"ица", u"ан",   u"ство", u"ель",  u"ушка", u"иво", u"ун", u"ка",   u"ь",
    u"ы",  u"я",  u"ина", u"ость", u"ота",  u"ище",  u"ок",   u"ье",  u"ец", u"ята"};
constexpr std::array<const char16_t*, 12> kSuffixes = {u"ов", u"ин",  u"ан",  u"ен",  u"ник", u"тель",
                                                       u"ок", u"чик", u"ств", u"аст", u"ищ",  u"ел"};
constexpr std::array<const char16_t*, 8> kNotes = {u"корень", u"образ", u"см.",     u"ср.",
                                                   u"стар.",  u"букв.", u"родств.", u"перен."};

} // namespace

std::uint64_t DictionaryGenerator::next() {
    // splitmix64: small, fast, and the same everywhere.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

QString DictionaryGenerator::word() {
    QString text = QString::fromUtf16(kPrefixes[below(kPrefixes.size())]);
    text += QString::fromUtf16(kRoots[below(kRoots.size())]);
    // Draws 0 and 1 out of five make two words in five compounds.
    if (below(5) < 2) // a compound: two roots joined by о or е
        text += QString::fromUtf16(below(2) ? u"о" : u"е") + QString::fromUtf16(kRoots[below(kRoots.size())]);
    // Half of the words get a suffix before their ending.
    if (below(2) == 0)
        text += QString::fromUtf16(kSuffixes[below(kSuffixes.size())]);
    text += QString::fromUtf16(kEndings[below(kEndings.size())]);
    return text;
}

QString DictionaryGenerator::translation() {
    QString text;
    // Three words with odds 3 in 5, otherwise two.
    const std::size_t words = below(5) < 3 ? 3 : 2;
    for (std::size_t i = 0; i < words; ++i) {
        if (i > 0)
            text += below(5) == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
        text += word();
    }
    // One translation in twelve gets the note line.
    if (below(12) == 0) // a second line with a note, as authors add them
        text += QStringLiteral("\r\n") + QString::fromUtf16(kNotes[below(kNotes.size())]) + QLatin1Char(' ') +
                word();
    return text;
}

QByteArray DictionaryGenerator::dictionary(std::size_t entries) {
    QString text = QStringLiteral("Vyaznoslov\r\n1\r\n;\r\n");
    // Reserves 46 UTF-16 units per entry, a little over the average entry, so the text rarely
    // grows again; for 1,000 entries that is 46,000 units.
    text.reserve(static_cast<qsizetype>(entries) * 46);
    QSet<QString> used;
    used.reserve(static_cast<qsizetype>(entries));
    // Ends only when `entries` distinct headwords are stored; zero entries gives the three header
    // lines alone.
    while (static_cast<std::size_t>(used.size()) < entries) {
        QString headword = word();
        // A number tells homonyms apart once the plain forms run out.
        if (used.contains(headword))
            headword += QString::number(below(1000));
        // A numbered form that is also taken is dropped, and the loop draws a fresh word.
        if (used.contains(headword))
            continue;
        used.insert(headword);
        // Capitalises one headword in five after it is recorded, so uniqueness is checked on the
        // lower-case form; a word is never empty because every root has letters.
        if (below(5) == 0)
            headword[0] = headword[0].toUpper();
        text += QLatin1Char(';') + headword + QLatin1Char(';') + translation() + QStringLiteral("\r\n");
    }
    QStringEncoder windows1251("windows-1251");
    return windows1251.encode(text);
}

QString DictionaryGenerator::pastedText(qsizetype letters) {
    QString text;
    text.reserve(letters + 32);
    // Whole words are appended until the length is reached, so the last one may be cut off by the
    // truncate below.
    while (text.size() < letters) {
        text += word();
        // One word in eight runs straight into the next with no space.
        if (below(8) != 0)
            text += QLatin1Char(' ');
    }
    text.truncate(letters);
    return text;
}
