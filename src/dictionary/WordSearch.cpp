// The searches in the words and the meanings of a dictionary. They read the finished index: the
// stored units in file order, scanned straight through for the folded text, then the entries
// found put in key order.
#include "BesideJob.h"
#include "Compiler.h"
#include "Dictionary.h"
#include "KeyHash.h"
#include "SearchFold.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

#if VYAZ_SSE2
#include <emmintrin.h>
#endif

namespace {

// Asks the processor to bring `address` into its cache ahead of use.
void prefetch([[maybe_unused]] const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#endif
}

// Calls `use` with a pointer to the stored units: UTF-16 units for wide text, unsigned bytes for
// narrow text. One generic lambda body is thus built for both unit types, and its result is passed
// back unchanged.
template <typename Use> decltype(auto) withStoredUnits(const DictionaryText& text, Use&& use) {
    if (text.isWide)
        return use(QStringView(text.wide).utf16());
    return use(reinterpret_cast<const std::uint8_t*>(text.narrow.constData()));
}

// Each stored unit folded: a table for windows-1251 bytes, one for all UTF-16 units.
const std::array<char16_t, 256>& narrowFolds() {
    // Built once on the first call. Initialisation of a function-local static is thread-safe, so
    // concurrent searches share one table.
    static const std::array<char16_t, 256> folds = [] {
        std::array<char16_t, 256> table{};
        for (unsigned byte = 0; byte < 256; ++byte)
            table[byte] = searchFoldUnit(kWindows1251[byte]);
        return table;
    }();
    return folds;
}

const char16_t* wideFolds() {
    static const std::unique_ptr<char16_t[]> folds = [] {
        // One entry for every possible UTF-16 unit, 65536 in all, so any wide unit can index the
        // table directly without a range check.
        auto table = std::make_unique<char16_t[]>(0x10000);
        for (unsigned unit = 0; unit < 0x10000; ++unit)
            table[unit] = searchFoldUnit(static_cast<char16_t>(unit));
        return table;
    }();
    return folds.get();
}

// The overloads pick by unit type. A byte can only index the 256-entry narrow table, and a UTF-16
// unit the wide one, as long as foldsFor chose the table that matches the text's width.
struct Folds {
    const char16_t* table;
    char16_t operator()(std::uint8_t unit) const { return table[unit]; }
    char16_t operator()(char16_t unit) const { return table[unit]; }
};

Folds foldsFor(const DictionaryText& text) {
    return Folds{text.isWide ? wideFolds() : narrowFolds().data()};
}

// The text folded, its line breaks as the store keeps them: one LF each.
QString storedNeedle(QStringView text) {
    QString needle = searchFold(text);
    needle.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The order matters. Pairs become one LF first, then any lone CR does. The other way round,
    // "\r\n" would turn into two LFs. Example: "a\r\nb\rc" becomes "a\nb\nc".
    needle.replace(u'\r', u'\n');
    return needle;
}

template <typename Unit>
bool holdsAt(const Unit* at, const char16_t* needle, std::size_t length, const Folds& fold) {
    for (std::size_t i = 0; i < length; ++i)
        if (fold(at[i]) != needle[i])
            return false;
    return true;
}

template <typename Unit>
bool holds(const Unit* begin, const Unit* end, const char16_t* needle, std::size_t length,
           const Folds& fold) {
    // Stops once fewer than `length` units remain before `end`, so holdsAt never reads past `end`.
    // A range shorter than the needle returns false at once.
    for (const Unit* at = begin; end - at >= static_cast<std::ptrdiff_t>(length); ++at)
        if (holdsAt(at, needle, length, fold))
            return true;
    return false;
}

// The bytes whose folded character is `unit`, when there are at most eight of them.
struct ByteSet {
    std::array<std::uint8_t, 8> bytes{};
    unsigned count = 0;
    bool small = true;
};

// Scans all 256 bytes. When a ninth byte matches, `small` turns false and that byte and later ones
// are not stored, so `count` stays at eight.
ByteSet bytesFoldedTo(char16_t unit) {
    ByteSet set;
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (narrowFolds()[byte] != unit)
            continue;
        if (set.count == set.bytes.size())
            set.small = false;
        else
            set.bytes[set.count++] = static_cast<std::uint8_t>(byte);
    }
    return set;
}

// Finds places where the needle's first and last units stand at the right distance: every place
// that may hold the needle, and few others.
class CandidateFinder {
  public:
    // Byte sets are only built for narrow text. The vector path is taken only when both the first
    // and last needle units are reached by at most eight bytes each, so wide text always uses the
    // unit-by-unit loop.
    CandidateFinder(const QString& needle, bool narrow) : length_(static_cast<std::size_t>(needle.size())) {
        if (narrow) {
            first_ = bytesFoldedTo(needle.front().unicode());
            last_ = bytesFoldedTo(needle.back().unicode());
            vectored_ = first_.small && last_.small;
        }
    }

    // The first candidate at or after `at` and before `limit`, or `limit`.
    template <typename Unit>
    std::size_t next(const Unit* text, std::size_t at, std::size_t limit, const char16_t* needle,
                     const Folds& fold) const {
#if VYAZ_SSE2
        if constexpr (sizeof(Unit) == 1) {
            if (vectored_) {
                // Needs at + 16 <= limit. With limit at most end - length_ + 1, the tail load ends
                // at at + length_ + 14, which is at most end - 1, so both loads stay inside the
                // text.
                for (; at + 16 <= limit; at += 16) {
                    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
                    const __m128i tail =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + length_ - 1));
                    const int mask =
                        _mm_movemask_epi8(_mm_and_si128(anyOf(head, first_), anyOf(tail, last_)));
                    if (mask != 0)
                        return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
                }
            }
        }
#endif
        // Only the first and last folded units are compared, so a candidate can still differ in
        // between and the caller confirms it with holdsAt. For a one-unit needle, head and tail
        // are the same unit.
        const char16_t head = needle[0];
        const char16_t tail = needle[length_ - 1];
        for (; at < limit; ++at)
            if (fold(text[at]) == head && fold(text[at + length_ - 1]) == tail)
                return at;
        return limit;
    }

  private:
#if VYAZ_SSE2
    static __m128i anyOf(__m128i block, const ByteSet& set) {
        // Each lane ends as 0xFF when its byte equals any byte of the set; an empty set leaves all
        // lanes zero.
        __m128i equal = _mm_setzero_si128();
        for (unsigned i = 0; i < set.count; ++i)
            equal =
                _mm_or_si128(equal, _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(set.bytes[i]))));
        return equal;
    }
#endif

    std::size_t length_;
    ByteSet first_;
    ByteSet last_;
    bool vectored_ = false;
};

} // namespace

std::vector<std::uint32_t> WordIndex::foundEntries(QStringView text, SearchScope scope,
                                                   const std::atomic<bool>* cancel) const {
    const QString needle = storedNeedle(text);
    const auto length = static_cast<std::size_t>(needle.size());
    // An empty needle or an empty index gives no entries.
    if (length == 0 || isEmpty())
        return {};
    const Folds fold = foldsFor(units_);
    // A folded unit that no stored unit folds to cannot be found at all.
    if (!units_.isWide)
        for (const QChar unit : needle)
            if (bytesFoldedTo(unit.unicode()).count == 0)
                return {};
    const bool inWords = (scope & InWords) != 0;
    const bool inMeanings = (scope & InMeanings) != 0;
    const CandidateFinder finder(needle, !units_.isWide);
    const auto* const wanted = reinterpret_cast<const char16_t*>(needle.utf16());
    // A relaxed load is enough here because only the flag itself is read; no other data is handed
    // over with it.
    const auto cancelled = [cancel] { return cancel != nullptr && cancel->load(std::memory_order_relaxed); };

    // The entries [fromEntry, toEntry) that hold the needle, into `found` in file order.
    const auto scan = [&](std::uint32_t fromEntry, std::uint32_t toEntry, std::vector<std::uint32_t>& found) {
        withStoredUnits(units_, [&](const auto* units) {
            // starts_ is indexed up to size(), and its value at toEntry is where the range's last
            // entry ends. That also makes starts_[entry + 1] valid below.
            const std::size_t end = starts_[toEntry];
            if (end - starts_[fromEntry] < length)
                return;
            // The last start at which the whole needle still fits before `end`. For example, end
            // 100 with length 3 gives limit 98, so the last start is 97.
            const std::size_t limit = end - length + 1;
            std::uint32_t entry = fromEntry;
            std::size_t at = starts_[fromEntry];
            // The cancel flag is read once per 65536 units rather than at every candidate.
            constexpr std::size_t kStretch = std::size_t{1} << 16; // between looks at the cancel flag
            while (at < limit) {
                if (cancelled())
                    return;
                const std::size_t stretchEnd = std::min(limit, at + kStretch);
                while (at < stretchEnd) {
                    at = finder.next(units, at, stretchEnd, wanted, fold);
                    if (at == stretchEnd)
                        break;
                    // Since starts_ only rises and `at` only moves forward, `entry` walks forward
                    // once over the range instead of searching anew for each candidate.
                    while (starts_[entry + 1] <= at)
                        ++entry;
                    const std::size_t keyEnd = starts_[entry] + keyLengths_[entry];
                    // A hit must lie wholly within the key or wholly within the value. For
                    // example, with keyEnd 14, a three-unit needle at 12 ends at 15, so it counts
                    // for neither.
                    const bool inKey = inWords && at + length <= keyEnd;
                    const bool inValue = inMeanings && at >= keyEnd && at + length <= starts_[entry + 1];
                    if ((inKey || inValue) && holdsAt(units + at, wanted, length, fold)) {
                        found.push_back(entry);
                        // After a hit, the scan jumps to the next entry's start. Each entry is
                        // then pushed at most once and in file order, and `at` may pass
                        // stretchEnd, which ends the inner loop.
                        at = starts_[entry + 1];
                        ++entry;
                    } else {
                        ++at;
                    }
                }
            }
        });
    };

    // Two halves of the entries, the second beside this thread.
    const auto count = static_cast<std::uint32_t>(size());
    // The last entry that starts at or before half of all stored units, so the halves split the
    // text at an entry boundary. For example, starts 0, 10, 60, 100 give a half of 50, upper_bound
    // lands on index 2, and middle is 1.
    const auto middle = static_cast<std::uint32_t>(
        std::upper_bound(starts_.begin(), starts_.end() - 1, starts_.back() / 2) - starts_.begin() - 1);
    std::vector<std::uint32_t> firstFound;
    std::vector<std::uint32_t> secondFound;
    {
        // Each scan writes only its own vector, and wait() comes before either vector is read, so
        // the two halves share no output while running.
        BesideJob second(starts_.back() - starts_[middle], secondThreadMinimum_,
                         [&] { scan(middle, count, secondFound); });
        scan(0, middle, firstFound);
        second.wait();
    }
    // A cancel may leave either list partly filled, so the whole result is dropped.
    if (cancelled())
        return {};
    // Every entry of the second half lies after the first half's, so appending keeps file order.
    firstFound.insert(firstFound.end(), secondFound.begin(), secondFound.end());
    return firstFound;
}

std::vector<std::uint32_t> WordIndex::search(QStringView text, SearchScope scope,
                                             const std::atomic<bool>* cancel) const {
    const std::vector<std::uint32_t> found = foundEntries(text, scope, cancel);
    std::vector<std::uint32_t> positions;
    if (found.empty() || (cancel != nullptr && cancel->load()))
        return positions;
    // Into key order: one bit per entry, then a walk of the order.
    std::vector<std::uint64_t> marked((size() + 63) / 64, 0);
    for (const std::uint32_t entry : found)
        marked[entry / 64] |= std::uint64_t{1} << (entry % 64);
    positions.reserve(found.size());
    const std::vector<std::uint32_t>& order = ordinalOrder();
    for (std::size_t position = 0; position < order.size(); ++position) {
        const std::uint32_t entry = order[position];
        if ((marked[entry / 64] >> (entry % 64)) & 1)
            positions.push_back(static_cast<std::uint32_t>(position));
    }
    return positions;
}

std::size_t
WordIndex::forEachFound(QStringView text, SearchScope scope,
                        const std::function<void(QStringView key, QStringView value)>& visit) const {
    std::vector<std::uint32_t> found = foundEntries(text, scope, nullptr);
    // The threshold is a third of the index: with 900 entries, more than 300 hits take the key
    // walk. That path runs the search again through search() and maps its positions back to
    // entries through ordinalOrder.
    if (found.size() > size() / 3) {
        // Many of them: the order of all keys costs less than sorting these.
        const std::vector<std::uint32_t> positions = search(text, scope);
        found.clear();
        for (const std::uint32_t position : positions)
            found.push_back(ordinalOrder()[position]);
    } else {
        sortByKey(found);
    }
    // In key order the entries lie all over memory: each is asked for ahead of its turn, where
    // it is stored a while before its text.
    constexpr std::size_t kAhead = 16;
    // `stored` is the first byte of the units, and unitSize turns a unit offset from starts_ into
    // a byte offset.
    const char* const stored =
        withStoredUnits(units_, [](const auto* units) { return reinterpret_cast<const char*>(units); });
    const std::size_t unitSize = units_.isWide ? 2 : 1;
    QString key;
    QString value;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // The index arrays are fetched 32 entries ahead and the text 16 ahead, so each entry's
        // start is likely cached by the time its text address is worked out from it.
        if (i + 2 * kAhead < found.size()) {
            prefetch(&starts_[found[i + 2 * kAhead]]);
            prefetch(&keyLengths_[found[i + 2 * kAhead]]);
        }
        if (i + kAhead < found.size())
            prefetch(stored + starts_[found[i + kAhead]] * unitSize);
        const std::uint32_t entry = found[i];
        // truncate(0) keeps the strings' capacity across entries. The views passed to `visit` are
        // overwritten by the next entry, so they hold only during the call.
        key.truncate(0);
        value.truncate(0);
        appendKey(entry, key);
        appendValue(entry, value);
        visit(key, value);
    }
    // The number of entries passed to `visit`.
    return found.size();
}

std::vector<std::uint32_t> WordIndex::searchFirst(QStringView text, SearchScope scope, std::size_t count,
                                                  std::size_t within) const {
    // Walks ordinalOrder from position 0 and checks each key and value with holds. It stops after
    // `count` hits or `within` positions, so the result is ascending positions, with each entry
    // listed at most once.
    std::vector<std::uint32_t> positions;
    const QString needle = storedNeedle(text);
    const auto length = static_cast<std::size_t>(needle.size());
    // An empty needle or a zero count gives no positions.
    if (length == 0 || count == 0)
        return positions;
    const Folds fold = foldsFor(units_);
    const auto* const wanted = reinterpret_cast<const char16_t*>(needle.utf16());
    const std::vector<std::uint32_t>& order = ordinalOrder();
    const std::size_t end = std::min(within, order.size());
    withStoredUnits(units_, [&](const auto* units) {
        for (std::size_t position = 0; position < end && positions.size() < count; ++position) {
            const std::uint32_t entry = order[position];
            const auto* key = units + starts_[entry];
            // The key occupies [starts_[entry], value), and the value runs from there up to the
            // next entry's start.
            const auto* value = key + keyLengths_[entry];
            if (((scope & InWords) != 0 && holds(key, value, wanted, length, fold)) ||
                ((scope & InMeanings) != 0 && holds(value, units + starts_[entry + 1], wanted, length, fold)))
                positions.push_back(static_cast<std::uint32_t>(position));
        }
    });
    return positions;
}
