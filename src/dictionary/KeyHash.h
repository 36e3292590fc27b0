#pragma once

#include "DictionaryText.h"
#include "LowerCase.h"

#include <array>
#include <cstdint>

// The hash of a lower-cased key, fed one UTF-16 unit at a time so that a word's pieces can be
// hashed while they grow. Each unit becomes a code: the unit itself, except that the small
// letters а to я (U+0430 to U+044F) trade places with U+00E0 to U+00FF, and ё (U+0451) with
// U+00B8, so that they take one byte as Latin letters do, and as all of them do in
// windows-1251. The codes are shifted into a 128-bit
// state a byte at a time from the top, so that a key of up to sixteen one-byte codes is its
// state as it stands, and the loader makes that state from a key's bytes in a few steps
// (ofCodeBytes). A 64-bit mix at the end makes the top bits, which pick an index group, depend
// on every unit. Equal hashes are always confirmed by comparing the keys.
class KeyHash {
  public:
    void add(char16_t unit) { addCode(code(unit)); }
    void addCode(char16_t c) {
        const std::uint64_t low = (low_ >> 8) | (high_ << 56);
        high_ = ((high_ >> 8) | (low_ << 56)) ^ (std::uint64_t{c} << 56);
        low_ = low ^ (std::uint64_t{c} >> 8);
    }
    // Without branches: which range a unit is in would often be mispredicted.
    static constexpr char16_t code(char16_t unit) {
        const int fromCyrillic = static_cast<char16_t>(unit - 0x0430) < 0x20;
        const int fromLatin1 = static_cast<char16_t>(unit - 0x00E0) < 0x20;
        const int fromYo = unit == u'ё';
        const int fromCedilla = unit == 0x00B8;
        return static_cast<char16_t>(unit + 0x0350 * (fromLatin1 - fromCyrillic) +
                                     (u'ё' - 0x00B8) * (fromCedilla - fromYo));
    }
    // The hash of `length` units (at most sixteen) whose codes take a byte each, given as those
    // bytes in order, `low` holding the first eight (the first in its low byte) and `high` the
    // rest, with zeros after the last: the same as adding the units one by one.
    static KeyHash ofCodeBytes(std::uint64_t low, std::uint64_t high, unsigned length) {
        // The state is those sixteen bytes shifted up by the units missing from sixteen,
        // chosen without branches: lengths differ from key to key at random.
        const unsigned shift = 8 * (16 - length) % 64;
        const std::uint64_t shiftedLow = low << shift;
        const std::uint64_t shiftedHigh = (high << shift) | ((low >> 1) >> (63 - shift));
        const std::uint64_t twoWords = 0 - std::uint64_t{length > 8};
        KeyHash hash;
        hash.low_ = shiftedLow & twoWords;
        hash.high_ = (shiftedHigh & twoWords) | (shiftedLow & ~twoWords);
        return hash;
    }
    std::uint32_t value() const {
        std::uint64_t h = high_ + low_ * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 32;
        h *= 0xff51afd7ed558ccdULL;
        return static_cast<std::uint32_t>(h >> 32);
    }

  private:
    std::uint64_t low_ = 0;
    std::uint64_t high_ = 0;
};

// Each windows-1251 byte's lower-cased character as KeyHash codes it.
extern const std::array<char16_t, 256> kWindows1251Code;

// A stored key unit as the index sees it: lower-cased UTF-16.
inline char16_t loweredUnit(std::uint8_t unit) {
    return kWindows1251Lower[unit];
}
// The same as KeyHash takes it.
inline char16_t loweredCode(std::uint8_t unit) {
    return kWindows1251Code[unit];
}
inline char16_t loweredCode(char16_t unit) {
    return KeyHash::code(lowerCaseUnit(unit));
}
inline char16_t loweredUnit(char16_t unit) {
    return lowerCaseUnit(unit);
}
// A stored unit as it reads.
inline char16_t plainUnit(std::uint8_t unit) {
    return kWindows1251[unit];
}
inline char16_t plainUnit(char16_t unit) {
    return unit;
}
