// The dictionary's keys by their place in key order: for the word list beside the word field.
#include "Dictionary.h"
#include "KeyHash.h"

#include <algorithm>

namespace {

template <typename Use> decltype(auto) withKeyUnits(const DictionaryText& text, Use&& use) {
    if (text.isWide)
        return use(QStringView(text.wide).utf16());
    return use(reinterpret_cast<const std::uint8_t*>(text.narrow.constData()));
}

// How many of a key's leading units are taken as е/ё alike: each doubles the ranges looked up.
constexpr int kAlikeUnits = 8;

} // namespace

void WordIndex::prepareKeyOrder() const {
    ordinalOrder();
}

QString WordIndex::keyAt(std::size_t position) const {
    QString key;
    appendKey(ordinalOrder()[position], key);
    return key;
}

QString WordIndex::valueAt(std::size_t position) const {
    QString value;
    appendValue(ordinalOrder()[position], value);
    return value;
}

std::size_t WordIndex::lowerBound(QStringView key) const {
    const std::vector<std::uint32_t>& order = ordinalOrder();
    return withKeyUnits(units_, [&](const auto* text) {
        // Whether the entry's lowered key sorts below `key`.
        const auto below = [&](std::uint32_t entry, QStringView target) {
            const auto* units = text + starts_[entry];
            const std::uint32_t length = keyLengths_[entry];
            const auto common = std::min<std::size_t>(length, static_cast<std::size_t>(target.size()));
            for (std::size_t i = 0; i < common; ++i) {
                const char16_t unit = loweredUnit(units[i]);
                const char16_t wanted = target[static_cast<qsizetype>(i)].unicode();
                if (unit != wanted)
                    return unit < wanted;
            }
            return length < static_cast<std::size_t>(target.size());
        };
        return static_cast<std::size_t>(std::lower_bound(order.begin(), order.end(), key, below) -
                                        order.begin());
    });
}

std::pair<std::size_t, std::size_t> WordIndex::prefixRange(QStringView prefix) const {
    const std::size_t first = lowerBound(prefix);
    if (prefix.isEmpty())
        return {first, size()};
    // Past every key that begins with the prefix: the prefix with its last unit raised by one.
    // A last unit of U+FFFF has nothing above it, so the prefix is shortened and raised again.
    QString above = prefix.toString();
    while (!above.isEmpty() && above.back().unicode() == 0xFFFF)
        above.chop(1);
    if (above.isEmpty())
        return {first, size()};
    above.back() = QChar(static_cast<char16_t>(above.back().unicode() + 1));
    return {first, std::max(first, lowerBound(above))};
}

std::vector<std::pair<std::size_t, std::size_t>> WordIndex::prefixRangesAlike(QStringView prefix) const {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    if (static_cast<std::size_t>(prefix.size()) > longestKey_)
        return ranges;
    std::vector<qsizetype> alike;
    for (qsizetype i = 0; i < prefix.size() && alike.size() < kAlikeUnits; ++i)
        if (prefix[i] == u'е' || prefix[i] == u'ё')
            alike.push_back(i);
    QString variant = prefix.toString();
    for (std::uint32_t choice = 0; choice < (1u << alike.size()); ++choice) {
        for (std::size_t bit = 0; bit < alike.size(); ++bit)
            variant[alike[bit]] = (choice >> bit & 1) ? u'ё' : u'е';
        const std::pair<std::size_t, std::size_t> range = prefixRange(variant);
        if (range.first != range.second)
            ranges.push_back(range);
    }
    // Different prefixes of one length never overlap: sorting by start orders them.
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}
