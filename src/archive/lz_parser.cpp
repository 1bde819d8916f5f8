// Hash-chain match finder and parser.
#include "archive/lz_parser.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace veldrin {
namespace {

constexpr int kHashBits = 15;
constexpr std::uint32_t kHashSize = 1u << kHashBits;
// The chain ring must reach at least as far back as a match may.
constexpr std::uint32_t kChainRingSize = 1u << 15;
constexpr std::uint32_t kChainRingMask = kChainRingSize - 1;
static_assert(kChainRingSize > static_cast<std::uint32_t>(kMaxMatchDistance));

// A 3-byte match this far back or further costs about as many bits as the three literals it
// would replace (measured on text: nearer and farther limits both compress a little worse).
constexpr int kFarShortMatchDistance = 1024;

constexpr std::int32_t kNoPosition = -1;

std::uint32_t hashOf(const std::uint8_t* bytes) {
    const std::uint32_t key = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
    return (key * 2654435761u) >> (32 - kHashBits);
}

// Bytes a and b have in common from their start, up to limit.
int commonLength(const std::uint8_t* a, const std::uint8_t* b, int limit) {
    int length = 0;
    while (length + 8 <= limit) {
        std::uint64_t wordA;
        std::uint64_t wordB;
        std::memcpy(&wordA, a + length, 8);
        std::memcpy(&wordB, b + length, 8);
        const std::uint64_t difference = wordA ^ wordB;
        if (difference != 0) {
            if constexpr (std::endian::native == std::endian::little) {
                return length + std::countr_zero(difference) / 8;
            } else {
                return length + std::countl_zero(difference) / 8;
            }
        }
        length += 8;
    }
    while (length < limit && a[length] == b[length]) {
        ++length;
    }
    return length;
}

class MatchFinder {
  public:
    explicit MatchFinder(std::span<const std::uint8_t> data)
        : data_(data), head_(kHashSize, kNoPosition), previous_(kChainRingSize, kNoPosition) {}

    // Adds position to the chains (positions too close to the end to start a match are skipped).
    void insert(std::int32_t position) {
        if (position + kMinMatchLength > static_cast<std::int32_t>(data_.size())) {
            return;
        }
        const std::uint32_t hash = hashOf(data_.data() + position);
        previous_[static_cast<std::uint32_t>(position) & kChainRingMask] = head_[hash];
        head_[hash] = position;
    }

    struct Match {
        int length = 0;
        int distance = 0;
    };

    // The longest match for position among earlier inserted positions (the nearest of equal
    // length); position itself must not be inserted yet. Only matches longer than atLeast count.
    Match find(std::int32_t position, int atLeast, int chainLimit, int niceLength) const {
        Match best;
        const int available = static_cast<int>(data_.size()) - position;
        const int limit = std::min(available, kMaxMatchLength);
        if (limit < kMinMatchLength) {
            return best;
        }
        const std::uint8_t* here = data_.data() + position;
        int bestLength = std::max(atLeast, kMinMatchLength - 1);
        if (bestLength >= limit) {
            return best;
        }
        std::int32_t candidate = head_[hashOf(here)];
        for (int chain = chainLimit; chain > 0 && candidate != kNoPosition; --chain) {
            const int distance = position - candidate;
            if (distance > kMaxMatchDistance) {
                break;
            }
            const std::uint8_t* there = data_.data() + candidate;
            // The byte that would make this candidate longer than the best so far decides first.
            if (there[bestLength] == here[bestLength] && there[0] == here[0]) {
                const int length = commonLength(here, there, limit);
                if (length > bestLength) {
                    bestLength = length;
                    best = {length, distance};
                    if (length >= niceLength || length == limit) {
                        break;
                    }
                }
            }
            candidate = previous_[static_cast<std::uint32_t>(candidate) & kChainRingMask];
        }
        if (best.length == kMinMatchLength && best.distance >= kFarShortMatchDistance) {
            best = {};
        }
        return best;
    }

  private:
    std::span<const std::uint8_t> data_;
    std::vector<std::int32_t> head_;
    std::vector<std::int32_t> previous_;
};

}  // namespace

std::vector<LzSymbol> parseLz77(std::span<const std::uint8_t> data, const ParserSettings& settings) {
    std::vector<LzSymbol> symbols;
    symbols.reserve(data.size());  // at most one symbol per byte: no regrowth on incompressible data
    MatchFinder finder(data);
    const std::int32_t size = static_cast<std::int32_t>(data.size());

    std::int32_t position = 0;
    if (!settings.lazy) {
        while (position < size) {
            const MatchFinder::Match match = finder.find(position, 0, settings.maxChain, settings.niceLength);
            finder.insert(position);
            if (match.length >= kMinMatchLength) {
                symbols.push_back(matchSymbol(match.length, match.distance));
                for (std::int32_t k = 1; k < match.length; ++k) {
                    finder.insert(position + k);
                }
                position += match.length;
            } else {
                symbols.push_back(literalSymbol(data[position]));
                ++position;
            }
        }
        return symbols;
    }

    // One-step lazy parsing: a match found at p is held back while p + 1 offers a longer one.
    MatchFinder::Match pending;
    bool literalPending = false;  // data[position - 1] not yet emitted
    while (position < size) {
        MatchFinder::Match current;
        if (pending.length < settings.niceLength) {
            const int chain =
                pending.length >= settings.goodLength ? settings.maxChain / 4 : settings.maxChain;
            current = finder.find(position, pending.length, std::max(chain, 1), settings.niceLength);
        }
        finder.insert(position);
        if (pending.length >= kMinMatchLength && current.length <= pending.length) {
            // The held match (starting at position - 1) wins.
            symbols.push_back(matchSymbol(pending.length, pending.distance));
            const std::int32_t end = position - 1 + pending.length;
            for (std::int32_t k = position + 1; k < end; ++k) {
                finder.insert(k);
            }
            position = end;
            pending = {};
            literalPending = false;
            continue;
        }
        if (literalPending) {
            symbols.push_back(literalSymbol(data[position - 1]));
        }
        pending = current;
        literalPending = true;
        ++position;
    }
    if (literalPending) {
        symbols.push_back(literalSymbol(data[position - 1]));
    }
    return symbols;
}

}  // namespace veldrin
