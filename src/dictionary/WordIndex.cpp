// The storage and hash index of a dictionary's entries; the layout is explained in Dictionary.h.
#include "BesideJob.h"
#include "Dictionary.h"
#include "KeyHash.h"

#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <utility>

#if VYAZ_SSE2
#include <emmintrin.h>
#endif

namespace {

// Calls `use` with a pointer to the code units: const std::uint8_t* for windows-1251 text,
// const char16_t* for UTF-16.
template <typename Use> decltype(auto) withUnits(const DictionaryText& text, Use&& use) {
    if (text.isWide)
        return use(QStringView(text.wide).utf16());
    return use(reinterpret_cast<const std::uint8_t*>(text.narrow.constData()));
}

// Asks the processor to bring `address` into its cache ahead of use.
void prefetch([[maybe_unused]] const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#endif
}
void prefetchForWriting([[maybe_unused]] const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address, 1);
#endif
}

// Makes `into` hold UTF-16 text, widening windows-1251 bytes.
void widen(DictionaryText& into) {
    if (into.isWide)
        return;
    QString wide(into.narrow.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(wide.data());
    for (const char byte : std::as_const(into.narrow))
        *out++ = kWindows1251[static_cast<std::uint8_t>(byte)];
    into.wide = std::move(wide);
    into.narrow = QByteArray();
    into.isWide = true;
}

// Keeps the first `size` units and gives back the memory beyond them.
void truncateUnits(DictionaryText& text, std::uint32_t size) {
    if (text.isWide) {
        text.wide.truncate(size);
        text.wide.squeeze();
    } else {
        text.narrow.truncate(size);
        text.narrow.squeeze();
    }
}

// Each windows-1251 byte's lower-cased character ranked among all of them in UTF-16 order,
// from 1 up: comparing ranks compares the lower-cased keys.
const std::array<std::uint8_t, 256>& windows1251Ranks() {
    static const std::array<std::uint8_t, 256> ranks = [] {
        std::array<char16_t, 256> sorted = kWindows1251Lower;
        std::sort(sorted.begin(), sorted.end());
        const auto distinctEnd = std::unique(sorted.begin(), sorted.end());
        std::array<std::uint8_t, 256> result{};
        for (unsigned byte = 0; byte < 256; ++byte)
            result[byte] = static_cast<std::uint8_t>(
                1 +
                (std::lower_bound(sorted.begin(), distinctEnd, kWindows1251Lower[byte]) - sorted.begin()));
        return result;
    }();
    return ranks;
}

// How a stored unit is written out: a key lower-cased, a value as it reads with CR LF for each
// line break (the value holds no other CR or LF).
enum class Shown { Key, Value };

template <Shown kShown, typename Unit> char16_t* writeUnit(Unit unit, char16_t* dst) {
    if constexpr (kShown == Shown::Key) {
        *dst++ = loweredUnit(unit);
    } else {
        if (unit == '\n')
            *dst++ = u'\r';
        *dst++ = plainUnit(unit);
    }
    return dst;
}

#if VYAZ_SSE2
// Sixteen windows-1251 units at once where all are ASCII other than a line break or letters
// А..я, whose UTF-16 is the byte itself or the byte + 0x350; lowering a key adds 0x20 to A..Z
// and А..Я. Returns false, having written nothing, where one is another unit.
template <Shown kShown> bool writeSixteen(const std::uint8_t* src, char16_t* dst) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    // Flipping the top bit makes 0x80..0xBF the signed 0..63 and А..я (0xC0..0xFF) 64..127.
    const __m128i flipped = _mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i other = _mm_or_si128(_mm_andnot_si128(_mm_cmplt_epi8(flipped, _mm_setzero_si128()),
                                                        _mm_cmplt_epi8(flipped, _mm_set1_epi8(64))),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    if (_mm_movemask_epi8(other) != 0)
        return false;
    const __m128i cyrillic = _mm_cmpgt_epi8(flipped, _mm_set1_epi8(63));
    __m128i shown = bytes;
    if constexpr (kShown == Shown::Key) {
        const __m128i latinCapital = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                                   _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
        const __m128i cyrillicCapital = _mm_and_si128(cyrillic, _mm_cmplt_epi8(flipped, _mm_set1_epi8(96)));
        shown = _mm_add_epi8(bytes,
                             _mm_and_si128(_mm_or_si128(latinCapital, cyrillicCapital), _mm_set1_epi8(0x20)));
    }
    const __m128i offset = _mm_set1_epi16(0x350);
    const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(shown, _mm_setzero_si128()),
                                      _mm_and_si128(_mm_unpacklo_epi8(cyrillic, cyrillic), offset));
    const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(shown, _mm_setzero_si128()),
                                       _mm_and_si128(_mm_unpackhi_epi8(cyrillic, cyrillic), offset));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), high);
    return true;
}
#endif

// Writes the stored units [src, end) as shown and returns the end of what it wrote.
template <Shown kShown>
char16_t* writeUnits(const std::uint8_t* src, const std::uint8_t* end, char16_t* dst) {
#if VYAZ_SSE2
    for (; end - src >= 16; src += 16) {
        if (writeSixteen<kShown>(src, dst)) {
            dst += 16;
        } else {
            for (unsigned i = 0; i < 16; ++i)
                dst = writeUnit<kShown>(src[i], dst);
        }
    }
#endif
    for (; src != end; ++src)
        dst = writeUnit<kShown>(*src, dst);
    return dst;
}

template <Shown kShown> char16_t* writeUnits(const char16_t* src, const char16_t* end, char16_t* dst) {
    for (; src != end; ++src)
        dst = writeUnit<kShown>(*src, dst);
    return dst;
}

// The line breaks (LF) among a whole text's `size` stored units.
std::size_t countLineBreaks(const std::uint8_t* text, std::size_t size) {
    std::size_t breaks = 0;
    std::size_t i = 0;
#if VYAZ_SSE2
    // Each byte lane counts the breaks it sees, up to 255 of them before the lanes are summed.
    while (i + 16 <= size) {
        const std::size_t stop = std::min(size - 15, i + 255 * 16);
        __m128i lanes = _mm_setzero_si128();
        for (; i < stop; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        breaks += static_cast<std::size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    }
#endif
    return breaks + static_cast<std::size_t>(std::count(text + i, text + size, '\n'));
}

std::size_t countLineBreaks(const char16_t* text, std::size_t size) {
    return static_cast<std::size_t>(std::count(text, text + size, u'\n'));
}

// The same for one value, where the C library's search for a byte does best.
std::size_t countFewLineBreaks(const std::uint8_t* text, std::size_t size) {
    std::size_t breaks = 0;
    const std::uint8_t* const end = text + size;
    for (const void* at; (at = std::memchr(text, '\n', static_cast<std::size_t>(end - text))) != nullptr;
         ++breaks)
        text = static_cast<const std::uint8_t*>(at) + 1;
    return breaks;
}

std::size_t countFewLineBreaks(const char16_t* text, std::size_t size) {
    return countLineBreaks(text, size);
}

} // namespace

std::size_t WordIndex::size() const {
    return keyLengths_.size();
}

std::optional<QString> WordIndex::value(QStringView key) const {
    KeyHash hash;
    for (const QChar unit : key)
        hash.add(unit.unicode());
    const std::uint32_t entry = find(key, hash.value());
    if (entry == kNoEntry)
        return std::nullopt;
    QString text;
    appendValue(entry, text);
    return text;
}

void WordIndex::forEach(const std::function<void(QStringView key, QStringView value)>& visit) const {
    QString key;
    QString value;
    for (const std::uint32_t entry : ordinalOrder()) {
        key.truncate(0);
        value.truncate(0);
        appendKey(entry, key);
        appendValue(entry, value);
        visit(key, value);
    }
}

std::optional<WordIndex::RepeatedKey> WordIndex::append(DictionaryText&& units,
                                                        std::vector<std::uint32_t>&& starts,
                                                        std::vector<std::uint32_t>&& keyLengths,
                                                        std::vector<std::uint32_t>&& newHashes,
                                                        std::size_t secondThreadMinimum) {
    ordinalOrder_ = std::make_unique<OrdinalOrder>();
    secondThreadMinimum_ = secondThreadMinimum;
    // Running out of memory half way leaves an empty index, not a broken one.
    auto emptyOnFailure = qScopeGuard([this] { clearAfterFailure(); });
    const auto firstNew = static_cast<std::uint32_t>(size());
    const std::uint32_t packedSize = starts.back();
    if (firstNew == 0) {
        units_ = std::move(units);
        truncateUnits(units_, packedSize);
        starts_ = std::move(starts);
        keyLengths_ = std::move(keyLengths);
    } else {
        const std::uint32_t base = starts_.back();
        if (units.isWide)
            widen(units_);
        else if (units_.isWide)
            widen(units);
        if (units_.isWide)
            units_.wide.append(QStringView(units.wide).first(packedSize));
        else
            units_.narrow.append(QByteArrayView(units.narrow).first(packedSize));
        units = DictionaryText();
        starts_.pop_back();
        for (const std::uint32_t start : starts)
            starts_.push_back(base + start);
        keyLengths_.insert(keyLengths_.end(), keyLengths.begin(), keyLengths.end());
    }

    std::vector<std::uint32_t> hashes = std::move(newHashes);
    if (firstNew > 0) {
        std::vector<std::uint32_t> known(firstNew);
        for (const Slot& slot : slots_)
            known[slot.entry] = slot.hash;
        hashes.insert(hashes.begin(), known.begin(), known.end());
    }
    const std::uint32_t repeated = rebuildIndex(hashes);
    if (repeated == kNoEntry) {
        emptyOnFailure.dismiss();
        return std::nullopt;
    }

    RepeatedKey result{repeated - firstNew, {}};
    withUnits(units_, [&](const auto* text) {
        for (std::uint32_t i = 0; i < keyLengths_[repeated]; ++i)
            result.word.append(QChar(plainUnit(text[starts_[repeated] + i])));
    });
    starts_.resize(repeated + 1);
    keyLengths_.resize(repeated);
    hashes.resize(repeated);
    truncateUnits(units_, starts_.back());
    rebuildIndex(hashes); // finds no repeated key now
    emptyOnFailure.dismiss();
    return result;
}

void WordIndex::clearAfterFailure() noexcept {
    // Every list keeps the room it had, so that making it small again asks for no memory.
    units_ = DictionaryText();
    starts_.assign(1, 0);
    keyLengths_.clear();
    slots_.clear();
    groupStarts_.assign(2, 0);
    groupShift_ = 32;
    filter_.assign(1, 0);
    longestKey_ = 0;
}

std::uint32_t WordIndex::rebuildIndex(const std::vector<std::uint32_t>& hashes) {
    // About eight slots a group: a cache line or two to read per look-up, and a small table of
    // starts.
    int bits = 0;
    while ((std::size_t{8} << bits) < hashes.size())
        ++bits;
    groupShift_ = 32 - bits;
    const std::size_t groups = std::size_t{1} << bits;
    filter_.clear();
    filter_.resize(groups); // cleared by the walk below, each half by its own thread

    // A counting sort by group, in two halves of the entries, one beside this thread: each
    // half counts its keys per group and places them from its own cursor in each group, the
    // first half's before the second's, so that a group keeps the entries' order. The longest
    // key is found on the way. The loop keeps everything it reads in locals: written through
    // members or captures, the longest length and the shift went to memory and back at every
    // entry, and the count took several times as long (benchmark Load).
    const auto count = static_cast<std::uint32_t>(hashes.size());
    const std::uint32_t half = count / 2;
    const auto countGroups = [shift = groupShift_, hash = hashes.data(), lengths = keyLengths_.data()](
                                 std::uint32_t from, std::uint32_t to, std::uint32_t* counts) {
        std::uint32_t longest = 0;
        for (std::uint32_t entry = from; entry < to; ++entry) {
            ++counts[std::uint64_t{hash[entry]} >> shift];
            longest = std::max(longest, lengths[entry]);
        }
        return longest;
    };
    std::uint32_t longestInSecondHalf = 0;
    std::vector<std::uint32_t> secondCursors; // counts first
    BesideJob counted(hashes.size(), secondThreadMinimum_, [&] {
        secondCursors.assign(groups, 0); // fresh memory, cleared beside this thread's own
        longestInSecondHalf = countGroups(half, count, secondCursors.data());
    });
    groupStarts_.assign(groups + 1, 0); // the first half's counts, then its cursors
    longestKey_ = countGroups(0, half, groupStarts_.data());
    // While the other half is counted. Every slot is written, so transparent huge pages waste no
    // memory, and none is zeroed first.
    slots_.clear();
    slots_.reserve(hashes.size());
    adviseLargePages(slots_.data(), hashes.size() * sizeof(Slot));
    slots_.resize(hashes.size());
    counted.wait();
    longestKey_ = std::max(longestKey_, longestInSecondHalf);
    std::uint32_t start = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::uint32_t first = groupStarts_[g];
        const std::uint32_t second = secondCursors[g];
        groupStarts_[g] = start;
        secondCursors[g] = start + first;
        start += first + second;
    }
    // Each slot goes to a place of its own far from the last one: the place of the slot a few
    // entries on is prefetched, so that the cache misses overlap (benchmark Load).
    constexpr std::uint32_t kAhead = 16;
    const auto place = [shift = groupShift_, hash = hashes.data(),
                        table = slots_.data()](std::uint32_t from, std::uint32_t to, std::uint32_t* cursors) {
        const auto cursorOf = [&](std::uint32_t entry) -> std::uint32_t& {
            return cursors[std::uint64_t{hash[entry]} >> shift];
        };
        for (std::uint32_t entry = from; entry < to; ++entry) {
            if (entry + kAhead < to)
                prefetchForWriting(&table[cursorOf(entry + kAhead)]);
            table[cursorOf(entry)++] = Slot{hash[entry], entry};
        }
    };
    BesideJob secondPlaced(hashes.size(), secondThreadMinimum_,
                           [&] { place(half, count, secondCursors.data()); });
    place(0, half, groupStarts_.data());
    secondPlaced.wait();
    // Each second-half cursor has come to the start of the next group.
    groupStarts_[0] = 0;
    std::copy(secondCursors.begin(), secondCursors.end(), groupStarts_.begin() + 1);

    // The groups in order, in two halves, one beside this thread: each group's filter word is
    // made from its slots, and its slots are searched for a repeated key.
    std::uint32_t repeatedInSecondHalf = kNoEntry;
    BesideJob secondWalked(hashes.size(), secondThreadMinimum_,
                           [&] { repeatedInSecondHalf = walkGroups(groups / 2, groups); });
    const std::uint32_t repeated = walkGroups(0, groups / 2);
    secondWalked.wait();
    return std::min(repeated, repeatedInSecondHalf);
}

// Equal keys share a group, where the slots follow the entries' order, so the later of two equal
// keys is the repeated one. A slot that adds a bit to its group's filter word cannot repeat an
// earlier key there, whose three bits it would share; only the others, about one slot in a
// hundred, are compared with the group's earlier slots. The slots are taken in one run, each
// making its mark in its group's word where it lies: a loop over the groups was mispredicted at the
// end of nearly every group.
std::uint32_t WordIndex::walkGroups(std::size_t fromGroup, std::size_t toGroup) {
    const Slot* const slot = slots_.data();
    std::uint64_t* const filter = filter_.data();
    const int shift = groupShift_;
    std::fill(filter + fromGroup, filter + toGroup, 0);
    std::uint32_t found = kNoEntry;
    for (std::uint32_t s = groupStarts_[fromGroup], end = groupStarts_[toGroup]; s < end; ++s) {
        const std::uint32_t hash = slot[s].hash;
        const std::size_t group = std::uint64_t{hash} >> shift;
        const std::uint64_t bits = filterBits(hash);
        const std::uint64_t word = filter[group];
        if ((word & bits) == bits)
            found = std::min(found, repeatOfEarlier(groupStarts_[group], s));
        filter[group] = word | bits;
    }
    return found;
}

std::uint32_t WordIndex::repeatOfEarlier(std::uint32_t begin, std::uint32_t s) const {
    for (std::uint32_t earlier = begin; earlier < s; ++earlier) {
        if (slots_[earlier].hash == slots_[s].hash && sameKey(slots_[earlier].entry, slots_[s].entry))
            return slots_[s].entry;
    }
    return kNoEntry;
}

bool WordIndex::sameKey(std::uint32_t a, std::uint32_t b) const {
    if (keyLengths_[a] != keyLengths_[b])
        return false;
    return withUnits(units_, [&](const auto* text) {
        const auto* keyA = text + starts_[a];
        const auto* keyB = text + starts_[b];
        for (std::uint32_t i = 0; i < keyLengths_[a]; ++i)
            if (loweredUnit(keyA[i]) != loweredUnit(keyB[i]))
                return false;
        return true;
    });
}

std::uint32_t WordIndex::find(QStringView key, std::uint32_t hash) const {
    return mayHold(hash) ? findInGroup(key, hash) : kNoEntry;
}

std::uint32_t WordIndex::findInGroup(QStringView key, std::uint32_t hash) const {
    const auto group = static_cast<std::uint32_t>(std::uint64_t{hash} >> groupShift_);
    const char16_t* wanted = key.utf16();
    return withUnits(units_, [&](const auto* text) {
        for (std::uint32_t s = groupStarts_[group]; s < groupStarts_[group + 1]; ++s) {
            if (slots_[s].hash != hash)
                continue;
            const std::uint32_t entry = slots_[s].entry;
            if (keyLengths_[entry] != static_cast<std::uint32_t>(key.size()))
                continue;
            const auto* stored = text + starts_[entry];
            std::uint32_t i = 0;
            while (i < keyLengths_[entry] && loweredUnit(stored[i]) == wanted[i])
                ++i;
            if (i == keyLengths_[entry])
                return entry;
        }
        return kNoEntry;
    });
}

void WordIndex::findPrefixes(QStringView text, const char16_t* codes,
                             std::span<std::uint32_t> entries) const {
    if (slots_.empty()) {
        std::fill(entries.begin(), entries.end(), kNoEntry);
        return;
    }
    // Each look-up reads the filter, then a group's start, then its slots: ask for each of
    // these for all the pieces before reading any, so that the cache misses overlap (benchmark
    // AnalysePastedText). The pieces go
    // sixty-four at a time, with a bit for each that the filter lets through.
    const auto groupOf = [this](std::uint32_t hash) { return std::uint64_t{hash} >> groupShift_; };
    KeyHash hash;
    for (std::size_t first = 0; first < entries.size(); first += 64) {
        const auto chunk = entries.subspan(first, std::min<std::size_t>(64, entries.size() - first));
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            hash.addCode(codes[first + i]);
            chunk[i] = hash.value();
            prefetch(&filter_[filterWord(chunk[i])]);
        }
        std::uint64_t passed = 0;
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            if (mayHold(chunk[i])) {
                passed |= std::uint64_t{1} << i;
                prefetch(&groupStarts_[groupOf(chunk[i])]);
            }
        }
        for (std::uint64_t bits = passed; bits != 0; bits &= bits - 1)
            prefetch(&slots_[groupStarts_[groupOf(chunk[static_cast<std::size_t>(std::countr_zero(bits))])]]);
        std::array<std::uint32_t, 64> hashes;
        std::copy(chunk.begin(), chunk.end(), hashes.begin());
        std::fill(chunk.begin(), chunk.end(), kNoEntry);
        for (std::uint64_t bits = passed; bits != 0; bits &= bits - 1) {
            const auto i = static_cast<std::size_t>(std::countr_zero(bits));
            chunk[i] = findInGroup(text.first(static_cast<qsizetype>(first + i) + 1), hashes[i]);
        }
    }
}

void WordIndex::appendEntries(QString& out, QStringView separator, QStringView terminator) const {
    const std::vector<std::uint32_t>& order = ordinalOrder();
    const std::size_t lines = order.size();
    withUnits(units_, [&](const auto* text) {
        // The exact length first: every unit, a second one for each line break (CR LF), and
        // the separator and terminator of every line.
        const std::uint32_t stored = starts_.back();
        const auto marks = static_cast<std::size_t>(separator.size() + terminator.size());
        const qsizetype at = out.size();
        out.resize(at + static_cast<qsizetype>(stored + countLineBreaks(text, stored) + lines * marks));
        char16_t* const first = reinterpret_cast<char16_t*>(out.data()) + at;
        char16_t* const last = reinterpret_cast<char16_t*>(out.data()) + out.size();
        adviseLargePages(first, static_cast<std::size_t>(last - first) * sizeof(char16_t));
        const auto writeLine = [&](std::uint32_t entry, char16_t* dst) {
            const auto* key = text + starts_[entry];
            const auto* value = key + keyLengths_[entry];
            dst = writeUnits<Shown::Key>(key, value, dst);
            dst = std::copy(separator.utf16(), separator.utf16() + separator.size(), dst);
            dst = writeUnits<Shown::Value>(value, text + starts_[entry + 1], dst);
            return std::copy(terminator.utf16(), terminator.utf16() + terminator.size(), dst);
        };
        // Entries are visited in key order, all over memory: each is asked for ahead of its turn,
        // where it is stored a while before its text.
        constexpr std::size_t kAhead = 16;
        const auto askFor = [&](std::size_t i, std::size_t j) {
            if (i < lines) {
                prefetch(&starts_[order[i]]);
                prefetch(&keyLengths_[order[i]]);
            }
            if (j < lines)
                prefetch(text + starts_[order[j]]);
        };
        // The second half of the lines on a second thread, from the last back: neither half waits
        // to learn where the other ends.
        const std::size_t half = lines / 2;
        BesideJob secondHalf(stored / 2, secondThreadMinimum_, [&] {
            char16_t* dst = last;
            for (std::size_t i = lines; i-- > half;) {
                askFor(i - 2 * kAhead, i - kAhead); // below 0 they wrap past the end and ask nothing
                const std::uint32_t entry = order[i];
                const auto* value = text + starts_[entry] + keyLengths_[entry];
                const auto* end = text + starts_[entry + 1];
                dst -= static_cast<std::size_t>(end - text - starts_[entry]) +
                       countFewLineBreaks(value, static_cast<std::size_t>(end - value)) + marks;
                writeLine(entry, dst);
            }
        });
        char16_t* dst = first;
        for (std::size_t i = 0; i < half; ++i) {
            askFor(i + 2 * kAhead, i + kAhead);
            dst = writeLine(order[i], dst);
        }
        secondHalf.wait();
    });
}

void WordIndex::appendKey(std::uint32_t entry, QString& out) const {
    const qsizetype at = out.size();
    out.resize(at + keyLengths_[entry]);
    char16_t* const dst = reinterpret_cast<char16_t*>(out.data()) + at;
    withUnits(units_, [&](const auto* text) {
        const auto* key = text + starts_[entry];
        writeUnits<Shown::Key>(key, key + keyLengths_[entry], dst);
    });
}

void WordIndex::appendValue(std::uint32_t entry, QString& out) const {
    const std::uint32_t begin = starts_[entry] + keyLengths_[entry];
    const std::uint32_t end = starts_[entry + 1];
    withUnits(units_, [&](const auto* text) {
        // A stored LF is a line break, shown as CR LF; the value holds no other CR or LF.
        const std::size_t breaks = countFewLineBreaks(text + begin, end - begin);
        const qsizetype at = out.size();
        out.resize(at + static_cast<qsizetype>(end - begin + breaks));
        writeUnits<Shown::Value>(text + begin, text + end, reinterpret_cast<char16_t*>(out.data()) + at);
    });
}

const std::vector<std::uint32_t>& WordIndex::ordinalOrder() const {
    // A sort that fails (out of memory) leaves the flag unset, for the next call to try again.
    std::call_once(ordinalOrder_->sorted, [this] { ordinalOrder_->order = sortedOrder(); });
    return ordinalOrder_->order;
}

namespace {

// Keys put in order under a prefix of each lower-cased key packed into 96 bits: twelve
// windows-1251 units by their rank in Unicode order, or six UTF-16 units; 0 pads a short key,
// which sorts it first. The keys themselves are compared only where prefixes are equal.
struct Keyed {
    std::uint64_t high;
    std::uint32_t low;
    std::uint32_t entry;
};

template <typename Unit> struct KeyPrefixes {
    static constexpr int kBits = sizeof(Unit) == 1 ? 8 : 16;
    static constexpr std::uint32_t kUnits = 96 / kBits;
    const Unit* text;
    const std::uint32_t* starts;
    const std::uint32_t* keyLengths;
    const std::array<std::uint8_t, 256>& rank = windows1251Ranks();

    std::uint64_t rankOf(Unit unit) const {
        if constexpr (kBits == 8)
            return rank[unit];
        else
            return loweredUnit(unit);
    }
    Keyed keyed(std::uint32_t entry) const {
        const Unit* key = text + starts[entry];
        const std::uint32_t length = std::min(keyLengths[entry], kUnits);
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        for (std::uint32_t i = 0; i < kUnits; ++i) {
            const std::uint64_t unit = i < length ? rankOf(key[i]) : 0;
            if (i < 64 / kBits)
                high = (high << kBits) | unit;
            else
                low = (low << kBits) | unit;
        }
        return Keyed{high, static_cast<std::uint32_t>(low), entry};
    }
    bool less(const Keyed& a, const Keyed& b) const {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        const Unit* keyA = text + starts[a.entry];
        const Unit* keyB = text + starts[b.entry];
        const std::uint32_t lengthA = keyLengths[a.entry];
        const std::uint32_t lengthB = keyLengths[b.entry];
        const std::uint32_t common = std::min(lengthA, lengthB);
        for (std::uint32_t i = kUnits; i < common; ++i) {
            const char16_t unitA = loweredUnit(keyA[i]);
            const char16_t unitB = loweredUnit(keyB[i]);
            if (unitA != unitB)
                return unitA < unitB;
        }
        return lengthA < lengthB;
    }
};

} // namespace

void WordIndex::sortByKey(std::vector<std::uint32_t>& entries) const {
    withUnits(units_, [&](const auto* text) {
        const KeyPrefixes<std::remove_cv_t<std::remove_pointer_t<decltype(text)>>> prefixes{
            text, starts_.data(), keyLengths_.data()};
        std::vector<Keyed> keyed(entries.size());
        std::transform(entries.begin(), entries.end(), keyed.begin(),
                       [&](std::uint32_t entry) { return prefixes.keyed(entry); });
        std::sort(keyed.begin(), keyed.end(),
                  [&](const Keyed& a, const Keyed& b) { return prefixes.less(a, b); });
        std::transform(keyed.begin(), keyed.end(), entries.begin(), [](const Keyed& k) { return k.entry; });
    });
}

std::vector<std::uint32_t> WordIndex::sortedOrder() const {
    const auto count = static_cast<std::uint32_t>(size());
    std::vector<std::uint32_t> order(count);
    withUnits(units_, [&](const auto* text) {
        using Prefixes = KeyPrefixes<std::remove_cv_t<std::remove_pointer_t<decltype(text)>>>;
        const Prefixes prefixes{text, starts_.data(), keyLengths_.data()};
        const auto keyedOf = [&](std::uint32_t entry) { return prefixes.keyed(entry); };
        const auto less = [&](const Keyed& a, const Keyed& b) { return prefixes.less(a, b); };
        // Counted into buckets by the prefix's first bits, then sorted bucket by bucket: fewer
        // comparisons, in short runs that stay in the cache, on both processors (benchmark
        // FirstListing). A bucket for every sixteen keys or so, up to 65,536 buckets, so that a
        // small dictionary's list costs no more.
        const int bucketBits = std::clamp(static_cast<int>(std::bit_width(count)) - 4, 1, 16);
        const auto bucketOf = [&](std::uint32_t entry) {
            // The prefix's first 16 bits: two ranks or one UTF-16 unit.
            const auto* key = text + starts_[entry];
            const std::uint32_t length = keyLengths_[entry];
            std::uint64_t leading = length > 0 ? prefixes.rankOf(key[0]) : 0;
            if constexpr (Prefixes::kBits == 8)
                leading = (leading << 8) | (length > 1 ? prefixes.rankOf(key[1]) : 0);
            return static_cast<std::size_t>(leading >> (16 - bucketBits));
        };
        const std::size_t buckets = std::size_t{1} << bucketBits;
        // Each half of the entries counted and later taken by its own thread, the second half's
        // entries after the first's in each bucket.
        std::vector<std::uint32_t> firstCursors(buckets, 0);
        std::vector<std::uint32_t> secondCursors(buckets, 0);
        const std::uint32_t half = count / 2;
        const auto countHalf = [&](std::uint32_t from, std::uint32_t to, std::vector<std::uint32_t>& counts) {
            for (std::uint32_t entry = from; entry < to; ++entry) {
                // Each entry's bucket waits in the order, which is filled only later.
                const auto bucket = static_cast<std::uint32_t>(bucketOf(entry));
                order[entry] = bucket;
                ++counts[bucket];
            }
        };
        {
            BesideJob second(count, secondThreadMinimum_, [&] { countHalf(half, count, secondCursors); });
            countHalf(0, half, firstCursors);
            second.wait();
        }
        std::vector<std::uint32_t> bucketStarts(buckets + 1, 0);
        for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
            const std::uint32_t start = bucketStarts[bucket];
            bucketStarts[bucket + 1] = start + firstCursors[bucket] + secondCursors[bucket];
            secondCursors[bucket] = start + firstCursors[bucket];
            firstCursors[bucket] = start;
        }
        // The buckets are sorted a batch at a time in one array of prefixes as long as an eighth
        // of the entries or the largest bucket, the order and the buckets being the only arrays
        // of all the entries (the peak of opening the word list). Each batch takes its entries'
        // prefixes in the order they are stored, and the processor fetches them ahead.
        std::size_t batchSize = std::max<std::size_t>(std::size_t{1} << 12, count / 8);
        for (std::size_t bucket = 0; bucket < buckets; ++bucket)
            batchSize = std::max<std::size_t>(batchSize, bucketStarts[bucket + 1] - bucketStarts[bucket]);
        // The batches, as runs of buckets.
        std::vector<std::size_t> batchStarts{0};
        for (std::size_t bucket = 0; bucket < buckets; ++bucket)
            if (bucketStarts[bucket + 1] - bucketStarts[batchStarts.back()] > batchSize)
                batchStarts.push_back(bucket);
        batchStarts.push_back(buckets);
        std::vector<std::uint8_t> batchOfBucket(buckets);
        for (std::size_t batch = 0; batch + 1 < batchStarts.size(); ++batch)
            std::fill(batchOfBucket.begin() + static_cast<std::ptrdiff_t>(batchStarts[batch]),
                      batchOfBucket.begin() + static_cast<std::ptrdiff_t>(batchStarts[batch + 1]),
                      static_cast<std::uint8_t>(batch));
        // Each entry's batch, for the batches to find their entries without reading the keys.
        std::vector<std::uint8_t> batchOf(count);
        std::transform(order.begin(), order.end(), batchOf.begin(),
                       [&](std::uint32_t bucket) { return batchOfBucket[bucket]; });
        std::vector<Keyed> scratch;
        for (std::size_t batch = 0; batch + 1 < batchStarts.size(); ++batch) {
            const std::size_t fromBucket = batchStarts[batch];
            const std::size_t toBucket = batchStarts[batch + 1];
            const std::uint32_t batchStart = bucketStarts[fromBucket];
            const std::uint32_t batchEnd = bucketStarts[toBucket];
            scratch.resize(batchEnd - batchStart);
            const auto takeHalf = [&](std::uint32_t from, std::uint32_t to,
                                      std::vector<std::uint32_t>& cursors) {
                // The batch's entries gathered a few at a time and their keys asked for at
                // once, so that the reads overlap.
                std::array<std::uint32_t, 64> taken;
                for (std::uint32_t entry = from; entry < to;) {
                    std::size_t n = 0;
                    for (; entry < to && n < taken.size(); ++entry) {
                        if (batchOf[entry] == batch)
                            taken[n++] = entry;
                    }
                    for (std::size_t i = 0; i < n; ++i)
                        prefetch(text + starts_[taken[i]]);
                    for (std::size_t i = 0; i < n; ++i) {
                        const Keyed keyedEntry = keyedOf(taken[i]);
                        const auto bucket = static_cast<std::size_t>(keyedEntry.high >> (64 - bucketBits));
                        scratch[cursors[bucket]++ - batchStart] = keyedEntry;
                    }
                }
            };
            {
                BesideJob second(count, secondThreadMinimum_, [&] { takeHalf(half, count, secondCursors); });
                takeHalf(0, half, firstCursors);
                second.wait();
            }
            const auto sortBuckets = [&](std::size_t from, std::size_t to) {
                for (std::size_t bucket = from; bucket < to; ++bucket)
                    std::sort(scratch.begin() + (bucketStarts[bucket] - batchStart),
                              scratch.begin() + (bucketStarts[bucket + 1] - batchStart), less);
            };
            const auto middle = static_cast<std::size_t>(
                std::lower_bound(bucketStarts.begin() + static_cast<std::ptrdiff_t>(fromBucket),
                                 bucketStarts.begin() + static_cast<std::ptrdiff_t>(toBucket),
                                 batchStart + (batchEnd - batchStart) / 2) -
                bucketStarts.begin());
            BesideJob second(batchEnd - batchStart, secondThreadMinimum_,
                             [&] { sortBuckets(middle, toBucket); });
            sortBuckets(fromBucket, middle);
            second.wait();
            std::transform(scratch.begin(), scratch.end(), order.begin() + batchStart,
                           [](const Keyed& k) { return k.entry; });
        }
    });
    return order;
}
