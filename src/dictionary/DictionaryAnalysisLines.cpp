#include "Dictionary.h"
#include "KeyHash.h"

#include <algorithm>

// The analysis with the place of each piece, for pictures of the word: one thread, since a
// picture is drawn for a typed word, and a pasted text's lines take far longer to show than
// to find.
std::vector<AnalysisLine> Dictionary::AnalysisLines(QStringView word, bool pieces) const {
    std::vector<AnalysisLine> lines;
    const qsizetype longest = words.longestKey();
    const auto addIfKnown = [&](qsizetype start, qsizetype length, std::uint32_t entry) {
        if (entry == WordIndex::kNoEntry || words.hasEmptyValue(entry))
            return;
        AnalysisLine line{start, length, QString()};
        line.text.append(word.sliced(start, length)).append(u" - ");
        words.appendValue(entry, line.text);
        lines.push_back(std::move(line));
    };
    if (!word.isEmpty() && word.size() <= longest) {
        KeyHash hash;
        for (const QChar unit : word)
            hash.add(unit.unicode());
        addIfKnown(0, word.size(), words.find(word, hash.value()));
    }
    if (!pieces || word.isEmpty() || longest == 0)
        return lines;
    std::vector<char16_t> codes(static_cast<std::size_t>(word.size()));
    std::transform(word.begin(), word.end(), codes.begin(),
                   [](QChar unit) { return KeyHash::code(unit.unicode()); });
    std::vector<std::uint32_t> entries(static_cast<std::size_t>(std::min(word.size(), longest)));
    for (qsizetype start = 0; start < word.size(); ++start) {
        const auto found =
            std::span(entries).first(static_cast<std::size_t>(std::min(word.size() - start, longest)));
        words.findPrefixes(word.sliced(start), codes.data() + start, found);
        for (std::size_t i = 0; i < found.size(); ++i) {
            const auto length = static_cast<qsizetype>(i) + 1;
            if (length != word.size()) // the word itself is not a piece
                addIfKnown(start, length, found[i]);
        }
    }
    return lines;
}
