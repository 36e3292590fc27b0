#pragma once

#include "DictionaryText.h"
#include "LowerCase.h"

#include <bit>
#include <cstdint>
#include <utility>

// The hash of a lower-cased key, fed one UTF-16 unit at a time so that a word's pieces can be
// hashed while they grow. Each unit costs a rotation and an exclusive or (letters of one
// alphabet differ in their low five bits, which a rotation by five keeps apart for a dozen
// units); a 64-bit mix at the end makes the top bits, which pick an index group, depend on
// every unit. Equal hashes are always confirmed by comparing the keys.
class KeyHash {
  public:
    void add(char16_t unit) { state_ = std::rotl(state_, 5) ^ unit; }
    // The hash of the first `length` units (at most sixteen) of the sixteen that `unitAt(i)`
    // gives, zeros after them: the same as adding them one by one, in a fixed number of steps
    // that do not wait for each other. A unit comes out rotated once for each unit added after
    // it, so all sixteen are rotated as if the text were sixteen long, and their sum is turned
    // back by the difference.
    template <typename UnitAt> static KeyHash ofPadded(UnitAt&& unitAt, unsigned length) {
        KeyHash hash;
        hash.state_ = std::rotl(hash.state_, static_cast<int>(5 * length % 64)) ^
                      std::rotr(spread(unitAt, std::make_index_sequence<16>{}),
                                static_cast<int>(5 * (16 - length) % 64));
        return hash;
    }
    std::uint32_t value() const {
        std::uint64_t h = state_;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return static_cast<std::uint32_t>(h >> 32);
    }

  private:
    // Each unit rotated once for each unit after it in a text of sixteen, all added together.
    template <typename UnitAt, std::size_t... i>
    static std::uint64_t spread(UnitAt& unitAt, std::index_sequence<i...>) {
        return (std::rotl(std::uint64_t{unitAt(i)}, static_cast<int>(5 * (15 - i) % 64)) ^ ...);
    }
    std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

// A stored key unit as the index sees it: lower-cased UTF-16.
inline char16_t loweredUnit(std::uint8_t unit) {
    return kWindows1251Lower[unit];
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
