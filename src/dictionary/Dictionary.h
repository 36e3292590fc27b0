#pragma once

// Layout. A dictionary of a million entries loads in a small fraction of a second and in less
// memory than twice its file, because nothing is allocated per entry:
// - Units: every key and value is kept once, in one block of code units, in file order (key,
//   value, next key, ...). A file without a byte-order mark keeps its own windows-1251 bytes,
//   one byte a unit; any other file is UTF-16. The loader packs the entries over the file's
//   text in place: a value's line breaks become one LF unit, and a key keeps the letters the
//   file gives it (error messages quote it so); the index works on its lower-cased units.
// - Entries: entry i is where it starts and how long its key is; its value runs on to where
//   entry i + 1 starts.
// - Hash index: every lower-cased key's 32-bit hash with its entry number, grouped by the top
//   bits of the hash with one counting sort, and where each group starts. A look-up reads one
//   group, of about eight slots, and compares a key only when the hash matches. Load finds
//   repeated keys in the same groups.
// - A filter of eight bits a key: a 64-bit word for each group, where each of its keys sets
//   three bits picked by its hash. Most pieces that the analysis looks up are no keys, and the
//   filter, small enough to stay in the processor's cache, turns away all but a few per cent of
//   them without reading the index.
// - The ordinal order of the keys is only needed to walk or list a dictionary: the first walk
//   sorts the entry numbers, once however many threads ask at the same time, and keeps them
//   until the next load.
// - Loading: a large file's data section is read by two threads, one on each side of a line
//   in its middle, and the index's filter and its search for repeated keys take a second thread
//   as well; a small file is read on the caller's thread alone. Whether a word opens that line
//   is learnt when the first side's reader comes to it: when it does not (a quoted item runs
//   across it), the file is read again on one thread.
// The analysis of a word hashes the pieces at each start while extending them by one unit, looks
// them up together so that their memory reads overlap, and never looks up a piece longer than
// the longest key: its cost is the word's length times that key's length. A long text's starts
// are taken in two halves, one on a second thread.

#include "Compiler.h"
#include "DictionaryError.h"
#include "DictionaryText.h"
#include "LineList.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// An allocator whose containers default-initialise the elements they add without a value, so a
// number is left uninitialised instead of zeroed: for lists that are written whole right after
// they grow, where zeroing them first would only cost a pass over fresh memory.
template <typename T> struct UnclearedAllocator : std::allocator<T> {
    UnclearedAllocator() = default;
    template <typename U> UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// How a load shares its work between threads; the defaults suit every real dictionary. Tests
// and fuzz targets lower the sizes so that small files take the paths of large ones.
struct LoadOptions {
    // A data section at least this many code units long is read by two threads, from both
    // sides of a line in its middle.
    qsizetype twoThreadMinimum = qsizetype{1} << 20;
    // Work on the index at least this large (entries, units or pieces) takes a second thread,
    // in this load and in the walks and analyses of the dictionary after it.
    std::size_t secondThreadMinimum = std::size_t{1} << 16;
};

// The map from lower-cased word to translation, ordered by UTF-16 code unit.
class WordIndex {
  public:
    std::size_t size() const;
    bool isEmpty() const { return size() == 0; }
    // Exact lookup by key; nothing when the key is absent.
    std::optional<QString> value(QStringView key) const;
    // Every entry in ascending ordinal UTF-16 order of the keys.
    void forEach(const std::function<void(QStringView key, QStringView value)>& visit) const;
    // The same as UTF-8, without a string for each entry (KeyOrderUtf8.cpp): the lower-cased key
    // and the value with "\n" for each line break. `encodable` is false for an entry that holds a
    // lone surrogate, which UTF-8 cannot carry (U+FFFD stands in its place). Stops when `visit`
    // returns false.
    void forEachUtf8(
        const std::function<bool(QByteArrayView key, QByteArrayView value, bool encodable)>& visit) const;

    // Key order (KeyOrder.cpp). A position counts the keys in ascending ordinal order from 0; a
    // key or prefix given is already lower-cased. The order is sorted by the first call that
    // needs it; prepareKeyOrder() makes that call, so that a second thread afterwards only reads.
    void prepareKeyOrder() const;
    QString keyAt(std::size_t position) const;
    // The value with "\r\n" for each line break.
    QString valueAt(std::size_t position) const;
    // Where `key` stands, or would stand: the position of the first key not below it.
    std::size_t lowerBound(QStringView key) const;
    // The positions [first, second) of the keys that begin with `prefix`.
    std::pair<std::size_t, std::size_t> prefixRange(QStringView prefix) const;
    // The same with е and ё alike (each of the prefix's first eight е or ё stands for both):
    // ranges in key order, none empty.
    std::vector<std::pair<std::size_t, std::size_t>> prefixRangesAlike(QStringView prefix) const;

    // Searches (WordSearch.cpp), folded by searchFold (SearchFold.h): the positions, in key
    // order, of the entries whose key (InWords) or value (InMeanings) holds `text`. An empty
    // text finds nothing. A set `cancel` stops the search; what it returns then is incomplete.
    enum SearchScope { InWords = 1, InMeanings = 2, InBoth = 3 };
    std::vector<std::uint32_t> search(QStringView text, SearchScope scope,
                                      const std::atomic<bool>* cancel = nullptr) const;
    // The first `count` of those among the first `within` positions: quick, for showing a first
    // part of a long result while the whole one is made.
    std::vector<std::uint32_t> searchFirst(QStringView text, SearchScope scope, std::size_t count,
                                           std::size_t within) const;
    // Every entry found, in key order, like forEach; returns how many. A few are sorted by
    // themselves, without the order of all keys.
    std::size_t forEachFound(QStringView text, SearchScope scope,
                             const std::function<void(QStringView key, QStringView value)>& visit) const;

  private:
    friend class Dictionary;
    static constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;

    struct Slot {
        Slot() {} // uninitialised: an index is built by writing every slot
        Slot(std::uint32_t slotHash, std::uint32_t slotEntry) : hash(slotHash), entry(slotEntry) {}
        std::uint32_t hash;
        std::uint32_t entry;
    };
    // An entry of a newly added file whose key the index already held.
    struct RepeatedKey {
        std::size_t pair; // counted from 0 among the file's pairs
        QString word;     // as the file writes it
    };

    // Takes over the packed entries of one file: `starts` has one more element than
    // `keyLengths`, the end of the last value; `hashes` are their keys' KeyHash values. Keeps
    // the entries before the first one whose key is already there, and reports that one.
    std::optional<RepeatedKey> append(DictionaryText&& units, std::vector<std::uint32_t>&& starts,
                                      std::vector<std::uint32_t>&& keyLengths,
                                      std::vector<std::uint32_t>&& hashes, std::size_t secondThreadMinimum);
    // Leaves no entries, without asking for memory: after a load that ran out of it.
    void clearAfterFailure() noexcept;
    // The entry whose key is exactly `key` (hashed by KeyHash), or kNoEntry.
    std::uint32_t find(QStringView key, std::uint32_t hash) const;
    // The same for a key that the filter lets through.
    std::uint32_t findInGroup(QStringView key, std::uint32_t hash) const;
    // For each length l from 1 to entries.size(), the entry whose key is the first l units of
    // `text`, or kNoEntry, into entries[l - 1]; `codes` holds KeyHash::code of each of those
    // units (made once for a whole word, whose pieces share them). The look-ups are made
    // together so that their reads of memory overlap.
    void findPrefixes(QStringView text, const char16_t* codes, std::span<std::uint32_t> entries) const;
    bool hasEmptyValue(std::uint32_t entry) const {
        return starts_[entry] + keyLengths_[entry] == starts_[entry + 1];
    }
    // Append the entry's value (with "\r\n" for each line break) or its lower-cased key.
    void appendValue(std::uint32_t entry, QString& out) const;
    void appendKey(std::uint32_t entry, QString& out) const;
    // Appends every entry in key order: the lower-cased key, `separator`, the value (with
    // "\r\n" for each line break) and `terminator`.
    void appendEntries(QString& out, QStringView separator, QStringView terminator) const;
    std::uint32_t longestKey() const { return longestKey_; }
    std::size_t secondThreadMinimum() const { return secondThreadMinimum_; }

    bool sameKey(std::uint32_t a, std::uint32_t b) const;
    // The filter word of a hash, its group's, and the three bits it sets there.
    std::size_t filterWord(std::uint32_t hash) const { return std::uint64_t{hash} >> groupShift_; }
    // Each bit of a word alone, read from this table: a shift by a count held in a register
    // takes the processor several steps.
    static constexpr std::array<std::uint64_t, 64> kBit = [] {
        std::array<std::uint64_t, 64> bits{};
        for (unsigned i = 0; i < 64; ++i)
            bits[i] = std::uint64_t{1} << i;
        return bits;
    }();
    static std::uint64_t filterBits(std::uint32_t hash) {
        const std::uint64_t mix = std::uint64_t{hash} * 0xC2B2AE3D27D4EB4FULL;
        return kBit[mix & 63] | kBit[(mix >> 6) & 63] | kBit[(mix >> 12) & 63];
    }
    bool mayHold(std::uint32_t hash) const {
        const std::uint64_t bits = filterBits(hash);
        return (filter_[filterWord(hash)] & bits) == bits;
    }
    // Builds the index of the entries whose keys have `hashes`. Returns the first entry whose
    // key an earlier one has, or kNoEntry.
    std::uint32_t rebuildIndex(const std::vector<std::uint32_t>& hashes);
    // Makes the filter words of groups [fromGroup, toGroup); returns their first entry whose key
    // an earlier one in its group has, or kNoEntry.
    std::uint32_t walkGroups(std::size_t fromGroup, std::size_t toGroup);
    // The entry of slot s when its key is that of an earlier slot from `begin` on, or kNoEntry.
    VYAZ_NOINLINE std::uint32_t repeatOfEarlier(std::uint32_t begin, std::uint32_t s) const;
    // Sorted on the first call after a load, by whichever thread comes first; the others wait.
    const std::vector<std::uint32_t>& ordinalOrder() const;
    std::vector<std::uint32_t> sortedOrder() const;
    // Puts these entries in key order.
    void sortByKey(std::vector<std::uint32_t>& entries) const;
    // The entries that hold a searched text, in file order.
    std::vector<std::uint32_t> foundEntries(QStringView text, SearchScope scope,
                                            const std::atomic<bool>* cancel) const;

    DictionaryText units_;
    std::vector<std::uint32_t> starts_{0};
    std::vector<std::uint32_t> keyLengths_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> groupStarts_{0, 0};
    int groupShift_ = 32; // a hash's group is hash >> groupShift_
    std::vector<std::uint64_t, UnclearedAllocator<std::uint64_t>> filter_{0}; // a word for each group
    std::uint32_t longestKey_ = 0;
    std::size_t secondThreadMinimum_ = LoadOptions().secondThreadMinimum;
    // Made anew by each load, which never runs beside a reader.
    struct OrdinalOrder {
        std::once_flag sorted;
        std::vector<std::uint32_t> order;
    };
    std::unique_ptr<OrdinalOrder> ordinalOrder_ = std::make_unique<OrdinalOrder>();
};

// One line of a word's analysis and the piece it explains: `length` units from `start`
// (counted from 0) of the word; `text` is the piece, " - " and the meaning.
struct AnalysisLine {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
    QStringView meaning() const { return QStringView(text).sliced(length + 3); }
};

class Dictionary {
  public:
    Dictionary();
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Adds the entries of one dictionary file. Throws DictionaryError for a missing or malformed
    // file and FileReadError for one that exists but cannot be read.
    void Load(QString fileName, const LoadOptions& options = {});
    // The same for the bytes of a dictionary file not written yet; throws DictionaryError.
    void LoadBytes(const QByteArray& bytes, const LoadOptions& options = {});
    // Clears the list, then appends "word - translation" and, with pieces, the same for every
    // shorter piece of the word the dictionary knows. The word is looked up exactly as given.
    void Translate(QString word, LineList& out, bool pieces) const;
    // Clears the list, then appends one item holding every entry, each line ended by "\r\n".
    void ListAll(LineList& out) const;
    // The lines Translate would append, in the same order, each with where its piece lies in
    // the word (the word's own line spans the whole word).
    std::vector<AnalysisLine> AnalysisLines(QStringView word, bool pieces) const;

    WordIndex words;
    std::int32_t version = -1;

  private:
    void load(const std::function<DictionaryText()>& readText, const LoadOptions& options);
};
