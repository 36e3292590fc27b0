// The entries in key order as UTF-8, for writing a dictionary out in another format: straight
// from the stored units into one buffer, without a UTF-16 string of each key and value.
#include "Compiler.h"
#include "Dictionary.h"
#include "KeyHash.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A windows-1251 byte's character as UTF-8: one to three bytes.
struct Utf8Bytes {
    std::array<char, 3> bytes;
    std::uint8_t size;
};

char* appendCharacter(char32_t c, char* out) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::array<Utf8Bytes, 256> utf8Table(const std::array<char16_t, 256>& characters) {
    std::array<Utf8Bytes, 256> table{};
    for (std::size_t b = 0; b < 256; ++b) {
        char* const end = appendCharacter(characters[b], table[b].bytes.data());
        table[b].size = static_cast<std::uint8_t>(end - table[b].bytes.data());
    }
    return table;
}

char* appendNarrow(const std::uint8_t* src, const std::uint8_t* end, const std::array<Utf8Bytes, 256>& table,
                   char* out) {
    while (src != end) {
        // Most of a meaning is ASCII: eight bytes at a time while none has its top bit set.
        while (end - src >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, src, 8);
            if (eight & 0x8080808080808080ULL)
                break;
            std::memcpy(out, src, 8);
            src += 8;
            out += 8;
        }
        const std::uint8_t* const stop = std::min(end, src + 8);
        for (; src != stop; ++src) {
            const Utf8Bytes& bytes = table[*src];
            std::memcpy(out, bytes.bytes.data(), 3);
            out += bytes.size;
        }
    }
    return out;
}

// UTF-16 as UTF-8, `lowered` or as it stands; a lone surrogate becomes U+FFFD and clears `whole`.
char* appendWide(const char16_t* src, const char16_t* end, bool lowered, char* out, bool& whole) {
    for (; src != end; ++src) {
        const char16_t unit = lowered ? loweredUnit(*src) : *src;
        char32_t c = unit;
        if (QChar::isHighSurrogate(unit) && src + 1 != end && QChar::isLowSurrogate(src[1])) {
            c = QChar::surrogateToUcs4(unit, src[1]);
            ++src;
        } else if (QChar::isSurrogate(unit)) {
            c = 0xFFFD;
            whole = false;
        }
        out = appendCharacter(c, out);
    }
    return out;
}

// Asks the processor to bring `address` into its cache ahead of use. Inlined at once: a call
// that only prefetches counts as having no effect, and the compiler drops it.
VYAZ_ALWAYS_INLINE void prefetch([[maybe_unused]] const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#endif
}

// Entries come in key order, all over memory: each is asked for ahead of its turn, where it
// is stored a while before its text.
constexpr std::size_t kAhead = 16;
template <typename Unit>
VYAZ_ALWAYS_INLINE void
askForEntry(const std::vector<std::uint32_t>& order, const std::vector<std::uint32_t>& starts,
            const std::vector<std::uint32_t>& keyLengths, std::size_t i, const Unit* text) {
    if (i + 2 * kAhead < order.size()) {
        const std::uint32_t later = order[i + 2 * kAhead];
        prefetch(starts.data() + later);
        prefetch(keyLengths.data() + later);
    }
    if (i + kAhead < order.size())
        prefetch(text + starts[order[i + kAhead]]);
}

} // namespace

void WordIndex::forEachUtf8(
    const std::function<bool(QByteArrayView key, QByteArrayView value, bool encodable)>& visit) const {
    const std::vector<std::uint32_t>& order = ordinalOrder();
    const std::size_t count = order.size();
    // Room for the longest entry, a unit taking three bytes at most (a surrogate pair two units
    // and four bytes); grown when an entry needs more.
    QByteArray buffer;
    const auto room = [&buffer](std::size_t units) {
        const auto needed = static_cast<qsizetype>(units * 3 + 8);
        if (buffer.size() < needed)
            buffer.resize(std::max(needed, buffer.size() * 2));
        return buffer.data();
    };
    if (units_.isWide) {
        const char16_t* const text = QStringView(units_.wide).utf16();
        for (std::size_t i = 0; i < count; ++i) {
            askForEntry(order, starts_, keyLengths_, i, text);
            const std::uint32_t entry = order[i];
            const char16_t* const key = text + starts_[entry];
            const char16_t* const value = key + keyLengths_[entry];
            const char16_t* const end = text + starts_[entry + 1];
            char* const first = room(static_cast<std::size_t>(end - key));
            bool whole = true;
            char* const keyEnd = appendWide(key, value, true, first, whole);
            char* const valueEnd = appendWide(value, end, false, keyEnd, whole);
            if (!visit(QByteArrayView(first, keyEnd - first), QByteArrayView(keyEnd, valueEnd - keyEnd),
                       whole))
                return;
        }
        return;
    }
    static const std::array<Utf8Bytes, 256> keyBytes = utf8Table(kWindows1251Lower);
    static const std::array<Utf8Bytes, 256> valueBytes = utf8Table(kWindows1251);
    const auto* const text = reinterpret_cast<const std::uint8_t*>(units_.narrow.constData());
    for (std::size_t i = 0; i < count; ++i) {
        askForEntry(order, starts_, keyLengths_, i, text);
        const std::uint32_t entry = order[i];
        const std::uint8_t* const key = text + starts_[entry];
        const std::uint8_t* const value = key + keyLengths_[entry];
        const std::uint8_t* const end = text + starts_[entry + 1];
        // The ASCII copy may write up to eight bytes past a unit's three.
        char* const first = room(static_cast<std::size_t>(end - key) + 8);
        char* keyEnd = first;
        for (const std::uint8_t* unit = key; unit != value; ++unit) {
            std::memcpy(keyEnd, keyBytes[*unit].bytes.data(), 3);
            keyEnd += keyBytes[*unit].size;
        }
        char* const valueEnd = appendNarrow(value, end, valueBytes, keyEnd);
        if (!visit(QByteArrayView(first, keyEnd - first), QByteArrayView(keyEnd, valueEnd - keyEnd), true))
            return;
    }
}
