// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/compact_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalogue/parallel.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

constexpr std::size_t kHugePage = 2 << 20;
// Below this a column takes the usual allocation (its slack of a huge page would be too much).
constexpr std::size_t kMappedColumn = 4 << 20;

std::size_t mappedSize(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* allocateColumn(std::size_t bytes) {
    if (bytes < kMappedColumn) return ::operator new(bytes);
    const std::size_t size = mappedSize(bytes);
    // Mapped a huge page larger, then cut to the huge pages it holds whole.
    void* p = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (at + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > at) ::munmap(p, aligned - at);
    if (const std::uintptr_t end = at + size + kHugePage; end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void freeColumn(void* p, std::size_t bytes) noexcept {
    if (bytes < kMappedColumn) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, mappedSize(bytes));
}

std::uint32_t TextTable::id(std::string_view text) {
    if (const auto it = ids_.find(text); it != ids_.end()) return it->second;
    const auto n = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    ids_.emplace(texts_.back(), n);
    return n;
}

void TextTable::index() {
    ids_.clear();
    for (std::size_t i = 0; i < texts_.size(); ++i)
        ids_.emplace(texts_[i], static_cast<std::uint32_t>(i));
}

void TextTable::clear() {
    texts_.clear();
    ids_.clear();
    id("");
}

std::uint64_t* parallelSort(std::uint64_t* keys, std::uint64_t* scratch, std::size_t n,
                            unsigned threads) {
    if (threads <= 1 || n < 65536) {
        std::sort(keys, keys + n);
        return keys;
    }
    // Splitters from an evenly spread sample.
    std::vector<std::uint64_t> sample;
    const std::size_t step = std::max<std::size_t>(1, n / 4096);
    for (std::size_t i = step / 2; i < n; i += step) sample.push_back(keys[i]);
    std::sort(sample.begin(), sample.end());
    std::vector<std::uint64_t> splitters;
    for (unsigned b = 1; b < threads; ++b) splitters.push_back(sample[sample.size() * b / threads]);
    const auto bucketOf = [&](std::uint64_t k) {
        return static_cast<unsigned>(std::upper_bound(splitters.begin(), splitters.end(), k) -
                                     splitters.begin());
    };
    // counts[t * threads + b]: keys of part t in bucket b.
    std::vector<std::size_t> counts(static_cast<std::size_t>(threads) * threads, 0);
    std::vector<std::size_t> bucketStart(threads + 1, 0);
    runParts(threads, [&](unsigned t) {
        for (std::size_t i = partStart(n, t, threads), e = partStart(n, t + 1, threads); i < e; ++i)
            ++counts[t * threads + bucketOf(keys[i])];
    });
    std::vector<std::size_t> offsets(counts.size());
    std::size_t at = 0;
    for (unsigned b = 0; b < threads; ++b) {
        bucketStart[b] = at;
        for (unsigned t = 0; t < threads; ++t) {
            offsets[t * threads + b] = at;
            at += counts[t * threads + b];
        }
    }
    bucketStart[threads] = n;
    runParts(threads, [&](unsigned t) {
        std::size_t* off = &offsets[t * threads];
        for (std::size_t i = partStart(n, t, threads), e = partStart(n, t + 1, threads); i < e; ++i)
            scratch[off[bucketOf(keys[i])]++] = keys[i];
    });
    runParts(threads, [&](unsigned b) {
        std::sort(scratch + bucketStart[b], scratch + bucketStart[b + 1]);
    });
    return scratch;
}

namespace {

// Keys [b, e) of `from` sorted stably by bits shift..shift+bits-1, by passes of at most 10 bits
// that go back and forth between `from` and `other` (the same places): the keys end in `from`.
// The keys are few (those of one leading digit), so each pass works within the cache.
void localRadixSort(std::uint64_t* from, std::uint64_t* other, std::size_t b, std::size_t e,
                    int shift, int bits) {
    if (e - b < 2 || bits <= 0) return;
    const std::uint64_t bitsMask = (bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1)
                                   << shift;
    if (e - b <= 32) {
        // A handful: inserted in turn (stable, as the passes are).
        for (std::size_t i = b + 1; i < e; ++i) {
            const std::uint64_t k = from[i];
            std::size_t j = i;
            for (; j > b && (from[j - 1] & bitsMask) > (k & bitsMask); --j) from[j] = from[j - 1];
            from[j] = k;
        }
        return;
    }
    const int passes = (bits + 9) / 10, digit = (bits + passes - 1) / passes;
    std::uint64_t *in = from + b, *out = other + b;
    const std::size_t n = e - b;
    std::size_t counts[1024];
    bool swapped = false;
    for (int at = shift; at < shift + bits; at += digit) {
        const int width = std::min(digit, shift + bits - at);
        const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
        std::fill(counts, counts + (std::size_t{1} << width), 0);
        for (std::size_t i = 0; i < n; ++i) ++counts[(in[i] >> at) & mask];
        std::size_t sum = 0;
        bool oneDigit = false;
        for (std::size_t d = 0; d < (std::size_t{1} << width); ++d) {
            const std::size_t c = counts[d];
            oneDigit = oneDigit || c == n;
            counts[d] = sum;
            sum += c;
        }
        if (oneDigit) continue;
        for (std::size_t i = 0; i < n; ++i) out[counts[(in[i] >> at) & mask]++] = in[i];
        std::swap(in, out);
        swapped = !swapped;
    }
    if (swapped) std::copy(in, in + n, from + b);
}

}  // namespace

std::uint64_t* parallelRadixSort(std::uint64_t* keys, std::uint64_t* scratch, std::size_t n,
                                 int lowBit, unsigned threads) {
    // One pass of the leading bits (at most 11, one scatter into a couple of thousand runs that
    // the cache holds), then each run sorted within the cache by the bits below: far fewer
    // misses than passes of the whole keys, each writing thousands of places at once.
    const int bits = 64 - lowBit;
    if (bits <= 0) return keys;
    const int lead = std::min(bits, 11), shift = 64 - lead;
    const std::size_t buckets = std::size_t{1} << lead;
    if (n < 65536) threads = 1;
    std::vector<std::size_t> counts(threads * buckets, 0);
    runParts(threads, [&](unsigned t) {
        std::size_t* c = &counts[t * buckets];
        for (std::size_t i = partStart(n, t, threads), e = partStart(n, t + 1, threads); i < e; ++i)
            ++c[keys[i] >> shift];
    });
    // Where each thread's keys of each digit go: the digits in order, the threads in order
    // within a digit (which keeps the sort stable).
    std::vector<std::size_t> bucketStart(buckets + 1, 0);
    std::size_t at = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        bucketStart[b] = at;
        for (unsigned t = 0; t < threads; ++t) {
            const std::size_t c = counts[t * buckets + b];
            counts[t * buckets + b] = at;
            at += c;
        }
    }
    bucketStart[buckets] = n;
    runParts(threads, [&](unsigned t) {
        std::size_t* c = &counts[t * buckets];
        for (std::size_t i = partStart(n, t, threads), e = partStart(n, t + 1, threads); i < e; ++i)
            scratch[c[keys[i] >> shift]++] = keys[i];
    });
    // The runs shared out a few at a time, in turn.
    std::atomic<std::size_t> next{0};
    constexpr std::size_t kRunsTaken = 16;
    runParts(threads, [&](unsigned) {
        for (std::size_t b; (b = next.fetch_add(kRunsTaken)) < buckets;)
            for (std::size_t k = b; k < std::min(buckets, b + kRunsTaken); ++k)
                localRadixSort(scratch, keys, bucketStart[k], bucketStart[k + 1], lowBit,
                               bits - lead);
    });
    return scratch;
}

namespace {

// Calls emit(c) for each byte of the name's search key.
template <class Emit>
void eachKeyByte(std::string_view name, Emit&& emit) {
    std::size_t i = 0, n = name.size();
    while (i < n && static_cast<unsigned char>(name[i]) <= ' ') ++i;
    while (n > i && static_cast<unsigned char>(name[n - 1]) <= ' ') --n;
    if (i == n) return;
    // The GCVS writes V0398 where others write V398: the zeros after a leading V go.
    if (name[i] == 'V' || name[i] == 'v') {
        emit('V');
        ++i;
        while (i + 1 < n && name[i] == '0' && isDigit(name[i + 1])) ++i;
    }
    bool blank = false;
    for (; i < n; ++i) {
        char c = name[i];
        if (static_cast<unsigned char>(c) <= ' ') {
            blank = true;
            continue;
        }
        if (blank) emit(' ');
        blank = false;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        emit(c);
    }
}

}  // namespace

std::string CompactStore::nameKey(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    eachKeyByte(name, [&](char c) { key.push_back(c); });
    return key;
}

namespace {

// A hash of a key's bytes: a key of at most 32 bytes as four words (0 past its end) in two
// lanes, without a branch on its length (names are of every length); a longer one eight bytes at
// a time. With kZeroed, 32 bytes are readable at p and 0 past the key.
template <bool kZeroed = false>
std::uint32_t hashKey(const char* p, std::size_t n) {
    std::uint64_t h;
    if (n <= 32) {
        std::uint64_t w[4] = {};
        if constexpr (kZeroed)
            std::memcpy(w, p, 32);
        else
            std::memcpy(w, p, n);
        std::uint64_t a = (0x9e3779b97f4a7c15ull ^ n ^ w[0]) * 0xbf58476d1ce4e5b9ull;
        std::uint64_t b = (0x6a09e667f3bcc909ull ^ w[1]) * 0x94d049bb133111ebull;
        a ^= a >> 31;
        b ^= b >> 29;
        a = (a ^ w[2]) * 0x94d049bb133111ebull;
        b = (b ^ w[3]) * 0xbf58476d1ce4e5b9ull;
        h = a ^ (b >> 32 | b << 32);
    } else {
        h = 0x9e3779b97f4a7c15ull ^ n;
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
            h ^= h >> 31;
        }
        std::uint64_t w = 0;
        if (n > 0) std::memcpy(&w, p, n);
        h ^= w;
    }
    h *= 0x94d049bb133111ebull;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return static_cast<std::uint32_t>(h);
}

}  // namespace

namespace {

// Per byte: 1 a blank (' '), 2 another control character, 4 a lower-case letter, 0 the rest.
constexpr std::array<std::uint8_t, 256> kKeyBytes = [] {
    std::array<std::uint8_t, 256> k{};
    for (int c = 0; c < ' '; ++c) k[static_cast<std::size_t>(c)] = 2;
    k[' '] = 1;
    for (int c = 'a'; c <= 'z'; ++c) k[static_cast<std::size_t>(c)] = 4;
    return k;
}();

// What a name's key asks of it, as most names go: 0 when it is its own key, 4 when its letters
// only are to be made upper-case, anything else when the general way is needed (blanks at its
// ends or two together, control characters, a zero after a leading V).
unsigned keyWork(std::string_view name) {
    unsigned work = 0, blank = 1;  // a blank at the start counts as after one
    for (const char c : name) {
        const unsigned k = kKeyBytes[static_cast<unsigned char>(c)];
        work |= k | (blank & k) << 1;
        blank = k & 1;
    }
    if (name.empty()) return 0;
    work = (work & ~1u) | blank << 1;  // single blanks within are as in the key
    if ((name[0] == 'V' || name[0] == 'v') && name.size() > 2 && name[1] == '0' && isDigit(name[2]))
        work |= 2;
    return work;
}

#if defined(__SSE2__)
// The key of a name of n (1..32) bytes at p made in whole words when it differs from the name by
// case at most (the names of the surveys): false when the general way is needed. With kPadded,
// 32 bytes are readable from p; else the name is copied first.
template <bool kPadded>
[[gnu::always_inline]] inline bool shortKey(const char* name, std::size_t n, char (&key)[32]) {
    if constexpr (!kPadded) {
        std::memset(key, 0, sizeof key);
        std::memcpy(key, name, n);
    }
    const std::uint32_t within = n == 32 ? ~0u : (1u << n) - 1;
    std::uint32_t blank = 0, control = 0;
    for (int half = 0; half < 2; ++half) {
        char* p = key + 16 * half;
        __m128i x;
        if constexpr (kPadded) {
            // The bytes past the name made 0, as the copy leaves them.
            const int left = std::clamp(static_cast<int>(n) - 16 * half, 0, 16);
            const __m128i keep =
                _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(left)),
                               _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
            x = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(name + 16 * half)),
                              keep);
        } else {
            x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        }
        const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('a' - 1)),
                                            _mm_cmplt_epi8(x, _mm_set1_epi8('z' + 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                         _mm_sub_epi8(x, _mm_and_si128(lower, _mm_set1_epi8(0x20))));
        const auto shift = static_cast<unsigned>(16 * half);
        blank |=
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))))
            << shift;
        // Bytes below ' ' (unsigned): those that the minimum with ' ' changes not.
        control |= static_cast<std::uint32_t>(_mm_movemask_epi8(
                       _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(' ' - 1)), x)))
                   << shift;
    }
    blank &= within;
    control &= within;
    const std::uint32_t ends = 1u | 1u << (n - 1);
    if (control != 0 || (blank & ends) != 0 || (blank & (blank >> 1)) != 0) return false;
    return !(key[0] == 'V' && n > 2 && name[1] == '0' && isDigit(name[2]));
}

bool shortKey(std::string_view name, char (&key)[32]) {
    return !name.empty() && name.size() <= 32 && shortKey<false>(name.data(), name.size(), key);
}
#endif

}  // namespace

std::uint32_t CompactStore::nameHash(std::string_view name) {
    char buffer[64];
#if defined(__SSE2__)
    char upper[32];
    if (shortKey(name, upper)) return hashKey(upper, name.size());
#endif
    if (name.size() <= sizeof buffer) {
        const unsigned work = keyWork(name);
        if (work == 0) return hashKey(name.data(), name.size());
        if (work == 4) {
            for (std::size_t i = 0; i < name.size(); ++i) {
                const char c = name[i];
                buffer[i] = kKeyBytes[static_cast<unsigned char>(c)] == 4
                                ? static_cast<char>(c - 'a' + 'A')
                                : c;
            }
            return hashKey(buffer, name.size());
        }
    }
    if (name.size() <= sizeof buffer) {
        std::size_t n = 0;
        eachKeyByte(name, [&](char c) { buffer[n++] = c; });
        return hashKey(buffer, n);
    }
    const std::string key = nameKey(name);
    return hashKey(key.data(), key.size());
}

std::uint32_t CompactStore::paddedNameHash(const char* p, std::size_t n) {
#if defined(__SSE2__)
    char upper[32];
    if (n > 0 && n <= 32 && shortKey<true>(p, n, upper)) return hashKey<true>(upper, n);
#endif
    return nameHash(std::string_view(p, n));
}

std::vector<std::uint32_t> CompactStore::findName(std::string_view name) const {
    std::vector<std::uint32_t> found;
    const std::uint64_t h = nameHash(name);
    const std::string key = nameKey(name);
    if (key.empty()) return found;
    // The index keeps the stars alone; their hashes are made again on the way (a few dozen).
    const auto hashOf = [this](std::uint32_t star) { return nameHash(this->name(star)); };
    for (auto it = std::lower_bound(
             nameIndex_.begin(), nameIndex_.end(), h,
             [&](std::uint32_t star, std::uint64_t value) { return hashOf(star) < value; });
         it != nameIndex_.end() && hashOf(*it) == h; ++it) {
        if (nameKey(this->name(*it)) == key) found.push_back(*it);
    }
    return found;
}

namespace {

constexpr double kRadians = std::numbers::pi / 180.0;
constexpr std::int64_t kFullCircle = 36000000;  // 360 degrees in kPositionUnit
constexpr std::int64_t kZoneHeight = 10000;     // 0.1 degree
constexpr int kRaBits = 26;                     // kFullCircle < 2^26
constexpr int kStarBits = 64 - 11 - kRaBits;    // 27: up to 134 million stars

int zoneOf(std::int64_t dec, int zones) {
    return static_cast<int>(std::clamp<std::int64_t>((dec + 9000000) / kZoneHeight, 0, zones - 1));
}

double separation(double ra1, double dec1, double ra2, double dec2) {
    const double sd = std::sin((dec2 - dec1) * kRadians / 2);
    const double sa = std::sin((ra2 - ra1) * kRadians / 2);
    const double h = sd * sd + std::cos(dec1 * kRadians) * std::cos(dec2 * kRadians) * sa * sa;
    return 2 * std::asin(std::sqrt(std::min(1.0, h))) / kRadians;
}

}  // namespace

void CompactStore::buildIndexes(unsigned threads) {
    buildIndexes(nullptr, threads);
}

void CompactStore::buildIndexes(const std::uint32_t* hashes, unsigned threads) {
    threads = threadsFor(threads);
    const std::size_t n = size();
    StoreColumn<std::uint64_t> keys(n), scratch(n);
    runParts(threads, [&](unsigned t) {
        for (std::size_t i = partStart(n, t, threads), e = partStart(n, t + 1, threads); i < e; ++i)
            keys[i] = static_cast<std::uint64_t>(hashes ? hashes[i] : nameHash(name(i))) << 32 | i;
    });
    // The keys differ in their star, so a stable sort of their hashes sorts them whole.
    const std::uint64_t* byName = parallelRadixSort(keys.data(), scratch.data(), n, 32, threads);
    nameIndex_.clear();
    nameIndex_.shrink_to_fit();
    nameIndex_.resize(n);
    runParts(threads, [&](unsigned t) {
        for (std::size_t i = partStart(n, t, threads), e = partStart(n, t + 1, threads); i < e; ++i)
            nameIndex_[i] = static_cast<std::uint32_t>(byName[i]);
    });

    zoneStart_.assign(kZones + 1, 0);
    zoneOrder_.resize(n);
    if (n >> kStarBits) {
        // More stars than the packed keys hold: sorted by comparing.
        for (std::size_t i = 0; i < n; ++i) zoneOrder_[i] = static_cast<std::uint32_t>(i);
        std::sort(zoneOrder_.begin(), zoneOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int za = zoneOf(dec[a], kZones), zb = zoneOf(dec[b], kZones);
            return za != zb ? za < zb : ra[a] != ra[b] ? ra[a] < ra[b] : a < b;
        });
        for (std::size_t i = 0; i < n; ++i)
            ++zoneStart_[static_cast<std::size_t>(zoneOf(dec[zoneOrder_[i]], kZones)) + 1];
    } else {
        keys.resize(n);
        runParts(threads, [&](unsigned t) {
            for (std::size_t i = partStart(n, t, threads), e = partStart(n, t + 1, threads); i < e;
                 ++i) {
                const auto zone = static_cast<std::uint64_t>(zoneOf(dec[i], kZones));
                const auto r =
                    static_cast<std::uint64_t>(std::clamp<std::int64_t>(ra[i], 0, kFullCircle - 1));
                keys[i] = (zone << kRaBits | r) << kStarBits | i;
            }
        });
        const std::uint64_t* sorted =
            parallelRadixSort(keys.data(), scratch.data(), n, kStarBits, threads);
        constexpr std::uint64_t starMask = (std::uint64_t{1} << kStarBits) - 1;
        runParts(threads, [&](unsigned t) {
            for (std::size_t i = partStart(n, t, threads), e = partStart(n, t + 1, threads); i < e;
                 ++i)
                zoneOrder_[i] = static_cast<std::uint32_t>(sorted[i] & starMask);
        });
        // Each zone's first star, by halving among the sorted keys.
        for (int z = 0; z <= kZones; ++z)
            zoneStart_[static_cast<std::size_t>(z)] = static_cast<std::uint32_t>(
                std::lower_bound(sorted, sorted + n,
                                 static_cast<std::uint64_t>(z) << (kRaBits + kStarBits)) -
                sorted);
        return;
    }
    for (int z = 0; z < kZones; ++z) zoneStart_[z + 1] += zoneStart_[z];
}

std::vector<CompactStore::Near> CompactStore::within(SkyPosition center, double radius) const {
    std::vector<Near> found;
    // A star's own place at a pole (position() of +-90 degrees in kPositionUnit) may lie a
    // rounding beyond it.
    if (std::fabs(center.dec) > 90 && std::fabs(center.dec) <= 90 + kPositionUnit)
        center.dec = std::copysign(90.0, center.dec);
    if (!(radius >= 0) || zoneStart_.empty() || !std::isfinite(center.ra) ||
        !(center.dec >= -90 && center.dec <= 90))
        return found;
    radius = std::min(radius, 180.0);
    const double lowDec = center.dec - radius, highDec = center.dec + radius;
    // The widest reach in right ascension of the circle, or the whole circle round a pole.
    double reach = 180.0;
    if (highDec < 90 && lowDec > -90) {
        const double s = std::sin(radius * kRadians) / std::cos(center.dec * kRadians);
        if (s < 1) reach = std::asin(s) / kRadians;
    }
    const auto units = [](double deg) {
        return static_cast<std::int64_t>(std::floor(deg / kPositionUnit));
    };
    // Right ascension ranges [a, b] in kPositionUnit, within 0..kFullCircle-1.
    std::int64_t ranges[2][2];
    int rangeCount = 0;
    if (reach >= 180.0) {
        ranges[rangeCount][0] = 0, ranges[rangeCount++][1] = kFullCircle - 1;
    } else {
        std::int64_t a = units(center.ra - reach) - 1, b = units(center.ra + reach) + 1;
        a = ((a % kFullCircle) + kFullCircle) % kFullCircle;
        b = ((b % kFullCircle) + kFullCircle) % kFullCircle;
        if (a <= b) {
            ranges[rangeCount][0] = a, ranges[rangeCount++][1] = b;
        } else {
            ranges[rangeCount][0] = a, ranges[rangeCount++][1] = kFullCircle - 1;
            ranges[rangeCount][0] = 0, ranges[rangeCount++][1] = b;
        }
    }
    const int z0 = zoneOf(units(lowDec) - 1, kZones), z1 = zoneOf(units(highDec) + 1, kZones);
    for (int z = z0; z <= z1; ++z) {
        const auto first = zoneOrder_.begin() + zoneStart_[static_cast<std::size_t>(z)];
        const auto last = zoneOrder_.begin() + zoneStart_[static_cast<std::size_t>(z) + 1];
        for (int r = 0; r < rangeCount; ++r) {
            auto it = std::lower_bound(first, last, ranges[r][0],
                                       [&](std::uint32_t s, std::int64_t v) { return ra[s] < v; });
            for (; it != last && ra[*it] <= ranges[r][1]; ++it) {
                const SkyPosition p = position(*it);
                const double d = separation(center.ra, center.dec, p.ra, p.dec);
                if (d <= radius) found.push_back({*it, d});
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Near& a, const Near& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.star < b.star;
    });
    return found;
}

std::size_t CompactStore::bytes() const {
    const auto of = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return of(oid) + of(ra) + of(dec) + of(max) + of(min) + of(marks) + of(maxBand) + of(minBand) +
           of(typeId) + of(epoch) + of(period) + of(periodNote) + of(constellation) +
           of(nameStart) + names.capacity() + of(nameIndex_) + of(zoneOrder_) + of(zoneStart_);
}

void CompactStore::clear() {
    *this = CompactStore();
}

}  // namespace taliven
