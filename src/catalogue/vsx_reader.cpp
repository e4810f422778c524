// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/vsx_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "catalogue/astro.h"
#include "catalogue/column_window.h"
#include "catalogue/files.h"
#include "catalogue/parallel.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

// Bytes from somewhere: read() gives up to n bytes, 0 at the end, -1 on a failure (said in
// error()).
class Source {
  public:
    virtual ~Source() = default;
    virtual std::ptrdiff_t read(char* p, std::size_t n) = 0;
    std::string error;
    std::uint64_t consumed = 0;  // bytes given so far (by the file or memory itself)
};

class MemorySource final : public Source {
  public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::ptrdiff_t read(char* p, std::size_t n) override {
        n = std::min(n, bytes_.size());
        if (n > 0) std::memcpy(p, bytes_.data(), n);
        bytes_.remove_prefix(n);
        consumed += n;
        return static_cast<std::ptrdiff_t>(n);
    }

  private:
    std::string_view bytes_;
};

class FileSource final : public Source {
  public:
    explicit FileSource(int fd) : fd_(fd) {}
    std::ptrdiff_t read(char* p, std::size_t n) override {
        for (;;) {
            const ssize_t got = ::read(fd_, p, n);
            if (got >= 0) {
                consumed += static_cast<std::uint64_t>(got);
                return got;
            }
            if (errno != EINTR) {
                error = std::strerror(errno);
                return -1;
            }
        }
    }

  private:
    int fd_;
};

// The inflated bytes of a gzip stream read from another source (members one after the other,
// as gzip itself reads them).
class GzipSource final : public Source {
  public:
    explicit GzipSource(Source& in)
        : in_(in), buffer_(std::make_unique_for_overwrite<char[]>(kIn)) {
        ok_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK;
        if (!ok_) error = "zlib did not start";
    }
    ~GzipSource() override {
        if (ok_) inflateEnd(&z_);
    }
    GzipSource(const GzipSource&) = delete;
    GzipSource& operator=(const GzipSource&) = delete;

    std::ptrdiff_t read(char* p, std::size_t n) override {
        if (!ok_) return -1;
        z_.next_out = reinterpret_cast<Bytef*>(p);
        z_.avail_out = static_cast<uInt>(std::min<std::size_t>(n, 1u << 30));
        const uInt asked = z_.avail_out;
        while (z_.avail_out == asked) {
            if (z_.avail_in == 0 && !inEnded_) {
                const std::ptrdiff_t got = in_.read(buffer_.get(), kIn);
                if (got < 0) return fail(in_.error);
                inEnded_ = got == 0;
                z_.next_in = reinterpret_cast<Bytef*>(buffer_.get());
                z_.avail_in = static_cast<uInt>(got);
            }
            if (z_.avail_in == 0 && inEnded_) {
                if (inMember_) return fail("the compressed file is cut short");
                return 0;
            }
            if (!inMember_) {
                // Another member starts, or garbage after the last one (which gzip also stops at,
                // with a warning): only a gzip header goes on.
                if (z_.avail_in >= 1 && z_.next_in[0] != 0x1f) return 0;
                inMember_ = true;
                inflateReset(&z_);
            }
            const int r = inflate(&z_, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                inMember_ = false;
            } else if (r != Z_OK && r != Z_BUF_ERROR) {
                return fail(z_.msg ? z_.msg : "the compressed data are damaged");
            }
        }
        return static_cast<std::ptrdiff_t>(asked - z_.avail_out);
    }

  private:
    std::ptrdiff_t fail(const std::string& why) {
        error = why;
        return -1;
    }
    static constexpr std::size_t kIn = 256 * 1024;
    Source& in_;
    std::unique_ptr<char[]> buffer_;
    z_stream z_{};
    bool ok_ = false, inEnded_ = false, inMember_ = false;
};

bool isGzip(std::string_view firstBytes) {
    return firstBytes.size() >= 2 && static_cast<unsigned char>(firstBytes[0]) == 0x1f &&
           static_cast<unsigned char>(firstBytes[1]) == 0x8b;
}

// A run of whole lines (the last maybe without its end), read into a buffer of its own.
struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0, size = 0;
};
constexpr std::size_t kBlockBytes = 4 << 20;
// Of a line longer than a block (no catalogue has such lines), what is kept: every layout's
// fields lie within its first few hundred columns.
constexpr std::size_t kKeptBytes = 4096;

// Whether a mark's columns (a character or few) hold c.
[[gnu::always_inline]] inline bool holds(std::string_view mark, char c) {
    for (const char m : mark)
        if (m == c) return true;
    return false;
}

[[gnu::always_inline]] inline StarMarks::Limit limitOf(std::string_view mark, bool meanCycle) {
    if (holds(mark, '<')) return StarMarks::Less;
    if (holds(mark, '>')) return StarMarks::Greater;
    if (meanCycle && holds(mark, '(')) return StarMarks::MeanCycle;
    return StarMarks::None;
}

// The nearest whole number (half away from zero) of a value well within the int32 range.
inline std::int32_t roundToInt(double x) {
    return x >= 0 ? static_cast<std::int32_t>(x + 0.5) : -static_cast<std::int32_t>(0.5 - x);
}

// The ids of texts by the raw bytes of their columns (which decide the trimmed text, so that a
// line's columns are looked up without trimming or hashing them): a direct-mapped table of
// Words 8-byte words a key, 1 << Bits keys.
template <int Words, int Bits>
class RawTextCache {
  public:
    struct Key {
        std::uint64_t w[Words];
    };
    // The slot of a key, where find() looks and put() writes.
    static std::size_t slotOf(const Key& k) {
        std::uint64_t h = k.w[0] * 0x9e3779b97f4a7c15ull;
        for (int i = 1; i < Words; ++i) h ^= k.w[i] * 0xbf58476d1ce4e5b9ull;
        return static_cast<std::size_t>((h ^ (h >> 29)) >> (64 - Bits));
    }
    // The id kept for k in its slot, or kNone.
    std::uint32_t find(std::size_t slot, const Key& k) const {
        const Slot& s = slots_[slot];
        bool same = s.id != kNone;
        for (int i = 0; i < Words; ++i) same &= s.key.w[i] == k.w[i];
        return same ? s.id : kNone;
    }
    void put(std::size_t slot, const Key& k, std::uint32_t id) { slots_[slot] = {k, id}; }
    static constexpr std::uint32_t kNone = UINT32_MAX;

  private:
    struct Slot {
        Key key{};
        std::uint32_t id = kNone;
    };
    std::array<Slot, std::size_t{1} << Bits> slots_{};
};

// What a block's lines give: its stars in a store of their own (texts interned apart, in
// tables kept from block to block of one thread), and when asked their names' hashes.
struct Part {
    CompactStore stars;
    std::size_t leftOut = 0, unreadable = 0;
    bool hashing = false;
    std::vector<std::uint32_t> nameHashes;
    // The texts' ids in the whole store, for the part's texts given so far.
    std::vector<std::uint32_t> typeIds, bandIds, noteIds;
    // The part's own ids by the columns' raw bytes (types, passbands, notes).
    RawTextCache<4, 9> typeCache;
    RawTextCache<1, 6> bandCache;
    RawTextCache<1, 4> noteCache;

    // Empty of stars again, keeping its room and its texts (a thread's part serves chunk after
    // chunk).
    void reset() {
        CompactStore& s = stars;
        s.oid.clear(), s.ra.clear(), s.dec.clear(), s.max.clear(), s.min.clear();
        s.marks.clear(), s.maxBand.clear(), s.minBand.clear(), s.typeId.clear();
        s.epoch.clear(), s.period.clear(), s.periodNote.clear(), s.constellation.clear();
        s.nameStart.assign(1, 0);
        s.names.clear();
        leftOut = unreadable = 0;
        nameHashes.clear();
    }
};

// A hash of a short text's bytes, eight at a time.
inline std::uint32_t textHash(std::string_view t) {
    const char* p = t.data();
    std::size_t n = t.size();
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
    }
    std::uint64_t w = 0;
    if (n > 0) std::memcpy(&w, p, n);
    h = (h ^ w) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>(h >> 32);
}

// The ids of a table's texts through a small open table of hashes in front of it: a part's
// types, passbands and notes are a few hundred texts met millions of times.
class Interner {
  public:
    explicit Interner(TextTable& table) : table_(table), slots_(256) {
        for (std::uint32_t i = 0; i < table.size(); ++i) put(table.text(i), i);
    }
    std::uint32_t id(std::string_view text) {
        const std::uint32_t h = textHash(text);
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.id == kEmpty) break;
            if (s.hash == h && s.text == text) return s.id;
        }
        const std::uint32_t id = table_.id(text);
        put(table_.text(id), id);
        return id;
    }

  private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::string_view text;  // the table's own (which never moves)
        std::uint32_t hash = 0, id = kEmpty;
    };
    void put(std::string_view text, std::uint32_t id) {
        if (2 * (count_ + 1) > slots_.size()) {
            std::vector<Slot> old(slots_.size() * 2);
            old.swap(slots_);
            count_ = 0;
            for (const Slot& s : old)
                if (s.id != kEmpty) put(s.text, s.id);
        }
        const std::uint32_t h = textHash(text);
        std::size_t i = h & (slots_.size() - 1);
        while (slots_[i].id != kEmpty) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = {text, h, id};
        ++count_;
    }
    TextTable& table_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// The constellation of a J2000 position (degrees, as given to ConstellationFinder::at), through
// cells of 1 degree that lie wholly in one constellation, those a boundary crosses cut into
// 4 x 4 cells of their own, found exactly only in the cut cells a boundary crosses (a third
// level, to 1/16 degree, costs a first load more learning than it saves). Blocks of cut cells
// are made only for the cells a boundary crosses, so that the cells a survey's stars meet all
// over the sky take little room in the cache. Cells are learnt when first met (by any thread:
// each learns the same).
class ConstellationGrid {
  public:
    static ConstellationGrid& standard() {
        static ConstellationGrid grid(ConstellationFinder::standard());
        return grid;
    }

    int at(double ra, double dec) {
        // Both are within range here, so that truncating is flooring.
        const int i = std::clamp(static_cast<int>(ra), 0, 359);
        const int j = std::clamp(static_cast<int>(dec + 90), 0, 179);
        std::atomic<std::uint16_t>* slot = &coarse_[static_cast<std::size_t>(j) * 360 + i];
        double ra0 = i, dec0 = j - 90, size = 1.0, scale = 1.0;
        for (int level = 0;; ++level) {
            std::uint16_t v = slot->load(std::memory_order_relaxed);
            if (v == kUnknown) [[unlikely]]
                v = learn(*slot, ra0, dec0, size, level);
            if (v < kExact) return v;
            if (v == kExact) return finder_.at({ra, dec});
            size /= kSplit;
            scale *= kSplit;  // 1 / size, exactly
            const int fi = std::clamp(static_cast<int>((ra - ra0) * scale), 0, kSplit - 1);
            const int fj = std::clamp(static_cast<int>((dec - dec0) * scale), 0, kSplit - 1);
            ra0 += fi * size;
            dec0 += fj * size;
            slot = &blocks_[static_cast<std::size_t>(v - kFirstBlock) * kSplit * kSplit +
                            static_cast<std::size_t>(fj * kSplit + fi)];
        }
    }

    // The cells that at() will look at asked for ahead (those of the first two levels): a star's
    // other fields are read meanwhile, rather than waiting for the memory.
    void prefetch(double ra, double dec) const {
        const int i = std::clamp(static_cast<int>(ra), 0, 359);
        const int j = std::clamp(static_cast<int>(dec + 90), 0, 179);
        const std::uint16_t v =
            coarse_[static_cast<std::size_t>(j) * 360 + i].load(std::memory_order_relaxed);
        if (v < kFirstBlock) return;
        const int fi = std::clamp(static_cast<int>((ra - i) * kSplit), 0, kSplit - 1);
        const int fj = std::clamp(static_cast<int>((dec - (j - 90)) * kSplit), 0, kSplit - 1);
        __builtin_prefetch(&blocks_[static_cast<std::size_t>(v - kFirstBlock) * kSplit * kSplit +
                                    static_cast<std::size_t>(fj * kSplit + fi)]);
    }

  private:
    static constexpr int kSplit = 4, kLevels = 2;
    // A cell: not learnt yet, a constellation (1..88), to be found exactly, or cut (the block of
    // its cells).
    static constexpr std::uint16_t kUnknown = 0, kExact = 89, kFirstBlock = 90;
    static constexpr std::size_t kBlocks = 65536 - kFirstBlock;

    explicit ConstellationGrid(const ConstellationFinder& finder)
        : finder_(finder),
          coarse_(std::make_unique<std::atomic<std::uint16_t>[]>(360 * 180)),
          blocks_(std::make_unique<std::atomic<std::uint16_t>[]>(kBlocks * kSplit * kSplit)) {}

    std::uint16_t learn(std::atomic<std::uint16_t>& slot, double ra0, double dec0, double size,
                        int level) {
        // The cell's points lie within half its height, then half its width along the parallel
        // nearest the equator, of its centre.
        const double nearest =
            dec0 <= 0 && dec0 + size >= 0 ? 0.0 : std::min(std::fabs(dec0), std::fabs(dec0 + size));
        const double radius = size / 2 + size / 2 * std::cos(nearest * std::numbers::pi / 180.0);
        std::uint16_t v = static_cast<std::uint16_t>(
            finder_.onlyOneWithin({ra0 + size / 2, dec0 + size / 2}, radius));
        if (v == 0) {
            const std::size_t block =
                level + 1 < kLevels ? used_.fetch_add(1, std::memory_order_relaxed) : kBlocks;
            v = block < kBlocks ? static_cast<std::uint16_t>(kFirstBlock + block) : kExact;
        }
        // Another thread may have learnt it meanwhile: its answer stands.
        std::uint16_t was = kUnknown;
        if (!slot.compare_exchange_strong(was, v, std::memory_order_relaxed)) v = was;
        return v;
    }

    const ConstellationFinder& finder_;
    std::unique_ptr<std::atomic<std::uint16_t>[]> coarse_, blocks_;
    std::atomic<std::size_t> used_{0};
};

using column_window::trimmed;

// Where a line is copied, padded with blanks, so that each field reads in whole words: the
// padding stands for the columns past the line's end, which readLine reads as blanks.
constexpr std::size_t kPaddedSpan = 224;
struct PaddedLine {
    PaddedLine() { std::memset(bytes, ' ', sizeof bytes); }
    char bytes[kPaddedSpan + 32];
};

inline std::uint64_t load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The value of 8 digit characters, the first in the lowest byte.
[[gnu::always_inline]] inline std::uint64_t eightDigits(std::uint64_t w) {
    w = (w & 0x0F0F0F0F0F0F0F0Full) * 2561 >> 8;
    w = (w & 0x00FF00FF00FF00FFull) * 6553601 >> 16;
    return (w & 0x0000FFFF0000FFFFull) * 42949672960001ull >> 32;
}

// The value of n (0..16) digit characters at p (with 8 bytes readable past them).
[[gnu::always_inline]] inline std::uint64_t digitsAt(const char* p, int n) {
    if (n <= 0) return 0;
    if (n <= 8) return eightDigits(load8(p) << (8 * (8 - n)));
    return eightDigits(load8(p) << (8 * (16 - n))) * 100000000ull + eightDigits(load8(p + n - 8));
}

constexpr std::uint64_t kPow10Int[] = {1,
                                       10,
                                       100,
                                       1000,
                                       10000,
                                       100000,
                                       1000000,
                                       10000000,
                                       100000000,
                                       1000000000,
                                       10000000000,
                                       100000000000,
                                       1000000000000,
                                       10000000000000,
                                       100000000000000,
                                       1000000000000000};

#if defined(__SSE2__)
// Bit i set where the byte p[i] (of 16) is not blank (above ' ', as isBlank has it).
inline std::uint32_t nonBlankBits(const char* p) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(0x21)), x)));
}

// trimmed() of `count` bytes of a padded line.
[[gnu::always_inline]] inline std::string_view trimmedPadded(const char* p, std::size_t count) {
    if (count > 32) return trimmed({p, count});
    std::uint32_t m = nonBlankBits(p);
    if (count > 16) m |= nonBlankBits(p + 16) << 16;
    if (count < 32) m &= (1u << count) - 1;
    if (m == 0) return {p, 0};
    const int b = __builtin_ctz(m), e = 32 - __builtin_clz(m);
    return {p + b, static_cast<std::size_t>(e - b)};
}

// Whether `count` bytes of a padded line hold anything but blanks.
[[gnu::always_inline]] inline bool anyNonBlank(const char* p, std::size_t count) {
    if (count > 16) return !trimmedPadded(p, count).empty();
    return (nonBlankBits(p) & ((1u << count) - 1)) != 0;
}

// readNumberInto() of a trimmed text of a padded line: its common form checked and read in whole
// words, anything else by readNumberInto() itself.
[[gnu::always_inline]] inline bool paddedNumber(std::string_view t, double& out) {
    const std::size_t size = t.size();
    if (size > 16) return readNumberInto(t, out);
    const char* const p = t.data();
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const std::uint32_t all = (1u << size) - 1;
    const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
    const auto digit = static_cast<std::uint32_t>(_mm_movemask_epi8(
                           _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d))) &
                       all;
    const auto dot =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('.')))) & all;
    const std::uint32_t sign = p[0] == '-' || p[0] == '+' ? 1u : 0u;
    if ((digit | dot | sign) != all || (dot & (dot - 1)) != 0) return readNumberInto(t, out);
    // Every byte is then a digit but the sign and the dot.
    const int digits = static_cast<int>(size) - static_cast<int>(sign) - (dot ? 1 : 0);
    if (digits == 0 || digits > 15) return readNumberInto(t, out);
    const int start = static_cast<int>(sign);
    const int dotAt = dot ? __builtin_ctz(dot) : static_cast<int>(size);
    const int decimals = dot ? static_cast<int>(size) - dotAt - 1 : 0;
    std::uint64_t mant = digitsAt(p + start, dotAt - start);
    if (decimals > 0) mant = mant * kPow10Int[decimals] + digitsAt(p + dotAt + 1, decimals);
    double v = static_cast<double>(mant);
    if (decimals > 0) v /= kPow10[decimals];
    out = p[0] == '-' ? -v : v;
    return true;
}
#else
inline std::string_view trimmedPadded(const char* p, std::size_t count) {
    return trimmed({p, count});
}
inline bool anyNonBlank(const char* p, std::size_t count) {
    return !trimmed({p, count}).empty();
}
inline bool paddedNumber(std::string_view t, double& out) {
    return readNumberInto(t, out);
}
#endif

// The table compiled once into each field's place: a line's fields are then read where they
// stand, only those the store keeps, each as readLine reads it (the last column of a field
// named twice decides, as there).
class CompiledColumns {
  public:
    struct Got {
        std::string_view text;  // as readLine's: Mark raw, others trimmed
        LineFields::State state = LineFields::State::Absent;
        double value = 0;
    };

    explicit CompiledColumns(ColumnTable columns) {
        for (const Column& c : columns) {
            Place& p = at_[static_cast<std::size_t>(c.field)];
            p.first = c.first - 1u;
            p.count = c.last - p.first;
            p.kind = c.kind;
            p.flags = c.flags;
            p.present = true;
        }
        for (const Place& p : at_)
            if (p.present) {
                paddable_ = paddable_ && p.first <= kPaddedSpan && p.count <= kPaddedSpan &&
                            p.first + p.count <= kPaddedSpan;
                if (p.first < kPaddedSpan) span_ = std::max(span_, p.first + p.count);
            }
        span_ = std::min(span_, kPaddedSpan);
    }

    // Whether every field lies within a padded line.
    bool paddable() const { return paddable_; }
    // The line copied into `room` (its columns that hold fields, then blanks).
    const char* pad(std::string_view line, PaddedLine& room) const {
        const std::size_t n = std::min(line.size(), span_);
        std::memcpy(room.bytes, line.data(), n);
        if (n < span_) std::memset(room.bytes + n, ' ', span_ - n);
        return room.bytes;
    }
    // As get(), from the padded line (`size` bytes long before its padding).
    [[gnu::always_inline]] Got getPadded(Field f, const char* line, std::size_t size) const {
        const Place& p = at_[static_cast<std::size_t>(f)];
        Got g;
        if (!p.present) return g;
        if (p.kind == ColumnKind::Mark) {
            // The columns as they stand, within the line.
            g.state = anyNonBlank(line + p.first, p.count) ? LineFields::State::Given
                                                           : LineFields::State::Blank;
            g.text = p.first < size
                         ? std::string_view(line + p.first, std::min(p.count, size - p.first))
                         : std::string_view();
            return g;
        }
        g.text = trimmedPadded(line + p.first, p.count);
        if (g.text.empty())
            g.state = LineFields::State::Blank;
        else if (p.kind == ColumnKind::Text)
            g.state = LineFields::State::Given;
        else
            g.state = paddedNumber(g.text, g.value) ? LineFields::State::Given
                                                    : LineFields::State::Unreadable;
        return g;
    }

    std::uint8_t flags(Field f) const { return at_[static_cast<std::size_t>(f)].flags; }

    Got get(Field f, std::string_view line) const {
        const Place& p = at_[static_cast<std::size_t>(f)];
        Got g;
        if (!p.present) return g;
        const std::string_view raw =
            p.first < line.size() ? line.substr(p.first, p.count) : std::string_view();
        if (p.kind == ColumnKind::Mark) {
            g.text = raw;
            g.state = trimmed(raw).empty() ? LineFields::State::Blank : LineFields::State::Given;
            return g;
        }
        g.text = trimmed(raw);
        if (g.text.empty())
            g.state = LineFields::State::Blank;
        else if (p.kind == ColumnKind::Text)
            g.state = LineFields::State::Given;
        else
            g.state = readNumberInto(g.text, g.value) ? LineFields::State::Given
                                                      : LineFields::State::Unreadable;
        return g;
    }

  private:
    struct Place {
        std::size_t first = 0, count = 0;
        ColumnKind kind = ColumnKind::Text;
        std::uint8_t flags = kNoColumnFlags;
        bool present = false;
    };
    std::array<Place, kFieldCount> at_{};
    std::size_t span_ = 0;
    bool paddable_ = true;
};

class LineReader {
  public:
    LineReader(ColumnTable columns, VsxLineWay way)
        : columns_(columns), compiled_(columns), grid_(ConstellationGrid::standard()) {
        for (const Column& c : columns) {
            if (c.field == Field::RaDegrees) degrees_ = true;
            if (c.field == Field::Constellation) numbered_ = true;
        }
        // The GCVS's sexagesimal places go through its record.
        compiledWay_ = way != VsxLineWay::General && degrees_;
        const ColumnTable builtIn = vsxColumns();
        builtInWay_ = way == VsxLineWay::Compiled && kBuiltInLines &&
                      std::equal(columns.begin(), columns.end(), builtIn.begin(), builtIn.end(),
                                 [](const Column& a, const Column& b) {
                                     return a.field == b.field && a.first == b.first &&
                                            a.last == b.last && a.kind == b.kind &&
                                            a.flags == b.flags;
                                 });
    }

    void read(std::string_view bytes, Part& part) const {
        part.reset();
        reserve(part.stars, bytes.size() / 100 + 16);
        if (part.hashing) part.nameHashes.reserve(bytes.size() / 100 + 16);
        Interner types(part.stars.types), bands(part.stars.bands), notes(part.stars.notes);
        Texts texts{types, bands, notes};
        if (builtInWay_) return readBuiltIn(bytes, texts, part);
        LineFields f;
        PaddedLine room;
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        const auto one = [&](std::string_view text) {
            if (compiledWay_)
                compiledLine(text, room, texts, part);
            else
                line(text, f, texts, part);
        };
        // Files of LF ends (the CDS's) go line by line on LF alone; a CR anywhere (CR LF or CR
        // ends) takes the general way.
        const bool lfOnly = std::memchr(p, '\r', bytes.size()) == nullptr;
        while (p < end) {
            const char* nl =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!nl) nl = end;
            // The mapped file's pages are scattered: the next lines asked for ahead.
            __builtin_prefetch(nl + 1024);
            if (lfOnly) {
                one(std::string_view(p, static_cast<std::size_t>(nl - p)));
                p = nl + 1;
                continue;
            }
            // Within it, lines that end with CR alone.
            for (;;) {
                const char* cr = static_cast<const char*>(
                    std::memchr(p, '\r', static_cast<std::size_t>(nl - p)));
                const char* stop = cr ? cr : nl;
                one(std::string_view(p, static_cast<std::size_t>(stop - p)));
                p = stop + 1;
                if (!cr || p >= nl) break;
            }
            p = nl + 1;
        }
    }

    // The lines that are not blank (stars, or lines left out) and their names' bytes.
    void tally(std::string_view bytes, std::size_t& lines, std::size_t& nameBytes) const {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end) {
            const char* e = p;
            while (e < end && *e != '\n' && *e != '\r') {
                const void* nl = std::memchr(e, '\n', static_cast<std::size_t>(end - e));
                const char* stop = nl ? static_cast<const char*>(nl) : end;
                const void* cr = std::memchr(e, '\r', static_cast<std::size_t>(stop - e));
                e = cr ? static_cast<const char*>(cr) : stop;
            }
            const std::string_view text(p, static_cast<std::size_t>(e - p));
            p = e + 1;
            if (trimView(text).empty()) continue;
            ++lines;
            nameBytes += compiled_.get(Field::Name, text).text.size();
        }
    }

  private:
    struct Texts {
        Interner &types, &bands, &notes;
    };
    using Got = CompiledColumns::Got;
    using State = LineFields::State;

    static void reserve(CompactStore& s, std::size_t n) {
        s.oid.reserve(n), s.ra.reserve(n), s.dec.reserve(n), s.max.reserve(n), s.min.reserve(n);
        s.marks.reserve(n), s.maxBand.reserve(n), s.minBand.reserve(n), s.typeId.reserve(n);
        s.epoch.reserve(n), s.period.reserve(n), s.periodNote.reserve(n);
        s.constellation.reserve(n), s.nameStart.reserve(n + 1), s.names.reserve(n * 24);
    }

    static std::int32_t magnitude(const Got& g, std::size_t& unreadable) {
        if (g.state == State::Unreadable) ++unreadable;
        if (g.state != State::Given) return kNoMagnitude;
        if (!(std::fabs(g.value) < 1e6)) {
            ++unreadable;
            return kNoMagnitude;
        }
        return roundToInt(g.value * 1000);
    }
    static std::int32_t magnitude(const LineFields& f, Field field, std::size_t& unreadable) {
        return magnitude(Got{f[field], f.stateOf(field), f.number(field)}, unreadable);
    }

    // Passbands and notes are a few dozen texts: a file of more than 65535 keeps the others
    // blank.
    static std::uint16_t shortId(std::uint32_t id, std::size_t& unreadable) {
        if (id <= 65535) return static_cast<std::uint16_t>(id);
        ++unreadable;
        return 0;
    }
    static std::uint16_t shortId(Interner& table, std::string_view text, std::size_t& unreadable) {
        return shortId(table.id(text), unreadable);
    }

    static double positive(const Got& g, std::size_t& unreadable) {
        if (g.state == State::Unreadable) ++unreadable;
        return std::isfinite(g.value) ? g.value : 0.0;
    }
    static double positive(const LineFields& f, Field field, std::size_t& unreadable) {
        return positive(Got{f[field], f.stateOf(field), f.number(field)}, unreadable);
    }

    static bool marked(const Got& g, char c) { return holds(g.text, c); }

    // A star's fields once read, whichever way: into the part's columns.
    struct Star {
        double ra, dec;
        Got identifier, variability, constellation, max, min, epoch, period;
        Got maxLimit, maxUncertain, minAmplitude, minLimit, minUncertain, epochUncertain,
            periodLimit;
        std::string_view name, type, maxBand, minBand, periodNote;
        std::uint8_t epochFlags;
    };

    [[gnu::always_inline]] void add(const Star& star, Texts& texts, Part& part) const {
        if (!(star.ra >= 0 && star.ra <= 360 && star.dec >= -90 && star.dec <= 90)) {
            ++part.leftOut;
            return;
        }
        CompactStore& s = part.stars;
        std::size_t& bad = part.unreadable;
        std::int32_t raUnits = roundToInt(star.ra / kPositionUnit);
        if (raUnits >= 36000000) raUnits -= 36000000;
        const std::int32_t decUnits = roundToInt(star.dec / kPositionUnit);
        int constellation = 0;
        if (numbered_) {
            const double n = star.constellation.value;
            if (n >= 1 && n <= 88) constellation = static_cast<int>(n);
        }
        if (constellation == 0)
            constellation = grid_.at(raUnits * kPositionUnit, decUnits * kPositionUnit);

        const double id = positive(star.identifier, bad);
        s.oid.push_back(id >= 0 && id < 4294967296.0 ? static_cast<std::uint32_t>(id) : 0);
        s.ra.push_back(raUnits);
        s.dec.push_back(decUnits);
        s.max.push_back(magnitude(star.max, bad));
        s.min.push_back(magnitude(star.min, bad));

        std::uint16_t marks = 0;
        if (star.variability.state == State::Given) {
            const double v = star.variability.value;
            if (v == 1 || v == 2 || v == 3)
                marks |= static_cast<std::uint16_t>(v);
            else if (v != 0)
                ++bad;
        } else if (star.variability.state == State::Unreadable) {
            ++bad;
        }
        marks |= static_cast<std::uint16_t>(limitOf(star.maxLimit.text, false)
                                            << StarMarks::kMaxLimitShift);
        if (marked(star.maxUncertain, ':')) marks |= StarMarks::kMaxUncertain;
        if (marked(star.minAmplitude, '(')) marks |= StarMarks::kMinAmplitude;
        marks |= static_cast<std::uint16_t>(limitOf(star.minLimit.text, false)
                                            << StarMarks::kMinLimitShift);
        if (marked(star.minUncertain, ':')) marks |= StarMarks::kMinUncertain;
        if (marked(star.epochUncertain, ':')) marks |= StarMarks::kEpochUncertain;
        marks |= static_cast<std::uint16_t>(limitOf(star.periodLimit.text, true)
                                            << StarMarks::kPeriodLimitShift);
        s.marks.push_back(marks);

        // Most stars give both magnitudes in one passband.
        const std::uint32_t maxBand = texts.bands.id(star.maxBand);
        const std::uint32_t minBand =
            star.minBand == star.maxBand ? maxBand : texts.bands.id(star.minBand);
        s.maxBand.push_back(shortId(maxBand, bad));
        s.minBand.push_back(shortId(minBand, bad));
        s.typeId.push_back(texts.types.id(star.type));
        double epoch = positive(star.epoch, bad);
        if (epoch != 0 && !(star.epochFlags & kFullJulianDay)) epoch += 2400000.0;
        s.epoch.push_back(epoch);
        s.period.push_back(positive(star.period, bad));
        s.periodNote.push_back(shortId(texts.notes, star.periodNote, bad));
        s.constellation.push_back(static_cast<std::uint8_t>(constellation));
        s.names.append(star.name);
        s.nameStart.push_back(static_cast<std::uint32_t>(s.names.size()));
        if (part.hashing) part.nameHashes.push_back(CompactStore::nameHash(star.name));
    }

    // A line read field by field where the compiled table places them: from the line copied
    // into padded room when every field lies within it.
    void compiledLine(std::string_view text, PaddedLine& room, Texts& texts, Part& part) const {
        if (trimView(text).empty()) return;
        const CompiledColumns& c = compiled_;
        if (c.paddable())
            fieldsLine<true>(c.pad(text, room), text, texts, part);
        else
            fieldsLine<false>(nullptr, text, texts, part);
    }

    template <bool kPadded>
    [[gnu::always_inline]] Got fetch(Field f, const char* padded, std::string_view text) const {
        if constexpr (kPadded)
            return compiled_.getPadded(f, padded, text.size());
        else
            return compiled_.get(f, text);
    }

    template <bool kPadded>
    [[gnu::always_inline]] void fieldsLine(const char* padded, std::string_view text, Texts& texts,
                                           Part& part) const {
        const auto get = [&](Field f) __attribute__((always_inline)) {
            return fetch<kPadded>(f, padded, text);
        };
        const Got ra = get(Field::RaDegrees), dec = get(Field::DecDegrees);
        if (ra.state != State::Given || dec.state != State::Given) {
            ++part.leftOut;
            return;
        }
        Star s;
        s.ra = ra.value;
        s.dec = dec.value;
        s.identifier = get(Field::Identifier);
        s.variability = get(Field::Variability);
        if (numbered_) s.constellation = get(Field::Constellation);
        s.max = get(Field::Max);
        s.min = get(Field::Min);
        s.epoch = get(Field::Epoch);
        s.period = get(Field::Period);
        s.maxLimit = get(Field::MaxLimit);
        s.maxUncertain = get(Field::MaxUncertain);
        s.minAmplitude = get(Field::MinAmplitude);
        s.minLimit = get(Field::MinLimit);
        s.minUncertain = get(Field::MinUncertain);
        s.epochUncertain = get(Field::EpochUncertain);
        s.periodLimit = get(Field::PeriodLimit);
        s.name = get(Field::Name).text;
        s.type = get(Field::Type).text;
        s.maxBand = get(Field::MaxBand).text;
        s.minBand = get(Field::MinBand).text;
        s.periodNote = get(Field::PeriodNote).text;
        s.epochFlags = compiled_.flags(Field::Epoch);
        add(s, texts, part);
    }

    // A line read whole through readLine (and the GCVS record for sexagesimal places).
    void line(std::string_view text, LineFields& f, Texts& texts, Part& part) const {
        if (trimView(text).empty()) return;
        readLine(columns_, text, f);
        Star s;
        if (degrees_) {
            if (!f.given(Field::RaDegrees) || !f.given(Field::DecDegrees)) {
                ++part.leftOut;
                return;
            }
            s.ra = f.number(Field::RaDegrees);
            s.dec = f.number(Field::DecDegrees);
        } else {
            const variable v = gcvsRecord(f);
            s.ra = v.RA * 15.0;
            s.dec = v.Dec;
        }
        const auto got = [&](Field field) {
            return Got{f[field], f.stateOf(field), f.number(field)};
        };
        s.identifier = got(Field::Identifier);
        s.variability = got(Field::Variability);
        s.constellation = got(Field::Constellation);
        s.max = got(Field::Max);
        s.min = got(Field::Min);
        s.epoch = got(Field::Epoch);
        s.period = got(Field::Period);
        s.maxLimit = got(Field::MaxLimit);
        s.maxUncertain = got(Field::MaxUncertain);
        s.minAmplitude = got(Field::MinAmplitude);
        s.minLimit = got(Field::MinLimit);
        s.minUncertain = got(Field::MinUncertain);
        s.epochUncertain = got(Field::EpochUncertain);
        s.periodLimit = got(Field::PeriodLimit);
        s.name = f[Field::Name];
        s.type = f[Field::Type];
        s.maxBand = f[Field::MaxBand];
        s.minBand = f[Field::MinBand];
        s.periodNote = f[Field::PeriodNote];
        s.epochFlags = f.flags[static_cast<std::size_t>(Field::Epoch)];
        add(s, texts, part);
    }

#if defined(__SSE2__)
    static constexpr bool kBuiltInLines = true;

    // The built-in layout read where its columns stand: a line is copied into room of 160
    // columns (blanks past its end) while its end is found, its non-blank columns kept as bits,
    // and its fields read from those bits and the columns' bytes. A line with a field in an
    // unusual form (a number that is not [sign]digits[.digits], a place of more than five
    // decimals, an odd flag) goes the table's way, which reads it as readLine does.
    static constexpr std::size_t kRoom = 160;
    struct Room {
        Room() { std::memset(bytes, ' ', sizeof bytes); }
        alignas(16) char bytes[kRoom + 96];
        std::uint64_t nonBlank[4] = {};  // bit i: column i + 1 is not blank
    };

    // The first CR or LF at or after p, or end.
    static const char* lineEnd(const char* p, const char* end) {
        for (; end - p >= 16; p += 16)
            if (const unsigned m = endBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))))
                return p + __builtin_ctz(m);
        while (p < end && *p != '\n' && *p != '\r') ++p;
        return p;
    }
    [[gnu::always_inline]] static unsigned endBits(__m128i x) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(x, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\r')))));
    }
    [[gnu::always_inline]] static unsigned nonBlankOf(__m128i x) {
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(0x21)), x)));
    }

    // Lines are cut at every CR and LF (a CR LF is one end, an empty line between is none), as
    // the general way cuts them.
    void readBuiltIn(std::string_view bytes, Texts& texts, Part& part) const {
        Room room;
        PaddedLine spare;
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        const __m128i blanks = _mm_set1_epi8(' ');
        const __m128i iota = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        while (p < end) {
            const char* e = nullptr;
            std::uint64_t* nb = room.nonBlank;
            nb[0] = nb[1] = nb[2] = 0;
            // The mapped file's pages asked for ahead of the lines.
            __builtin_prefetch(p + 2048);
            if (end - p >= static_cast<std::ptrdiff_t>(kRoom)) {
                // The line ends of its room's columns, all at once (no branch a column).
                std::uint64_t ends[3] = {};
                for (std::size_t i = 0; i < kRoom; i += 16)
                    ends[i / 64] |= static_cast<std::uint64_t>(endBits(
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))))
                                    << (i % 64);
                if (ends[0])
                    e = p + __builtin_ctzll(ends[0]);
                else if (ends[1])
                    e = p + 64 + __builtin_ctzll(ends[1]);
                else if (ends[2])
                    e = p + 128 + __builtin_ctzll(ends[2]);
                else
                    e = lineEnd(p + kRoom, end);
                const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(e - p), kRoom);
                for (std::size_t i = 0; i < kRoom; i += 16) {
                    const int left = std::clamp(static_cast<int>(n) - static_cast<int>(i), 0, 16);
                    const __m128i keep =
                        _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(left)), iota);
                    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                    const __m128i y =
                        _mm_or_si128(_mm_and_si128(keep, x), _mm_andnot_si128(keep, blanks));
                    _mm_store_si128(reinterpret_cast<__m128i*>(room.bytes + i), y);
                    nb[i / 64] |= static_cast<std::uint64_t>(nonBlankOf(y)) << (i % 64);
                }
            } else {
                e = lineEnd(p, end);
                const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(e - p), kRoom);
                std::memcpy(room.bytes, p, n);
                std::memset(room.bytes + n, ' ', kRoom - n);
                for (std::size_t i = 0; i < kRoom; i += 16)
                    nb[i / 64] |= static_cast<std::uint64_t>(nonBlankOf(_mm_load_si128(
                                      reinterpret_cast<const __m128i*>(room.bytes + i))))
                                  << (i % 64);
            }
            const std::string_view text(p, static_cast<std::size_t>(e - p));
            p = e + 1;
            if ((nb[0] | nb[1] | nb[2]) == 0 && (text.size() <= kRoom || trimView(text).empty()))
                continue;
            if (!builtInLine(room, texts, part)) compiledLine(text, spare, texts, part);
        }
    }

    // Bits At..At+W-1 of the line's non-blank columns.
    template <unsigned At, unsigned W>
    [[gnu::always_inline]] static std::uint64_t bitsAt(const Room& r) {
        static_assert(W < 64);
        constexpr unsigned k = At / 64, shift = At % 64;
        std::uint64_t v = r.nonBlank[k] >> shift;
        if constexpr (shift + W > 64) v |= r.nonBlank[k + 1] << (64 - shift);
        return v & ((std::uint64_t{1} << W) - 1);
    }

    // A number in its usual form: the value mant / 10^decimals, negative when neg.
    struct Decimal {
        std::uint64_t mant = 0;
        int decimals = 0;
        bool neg = false;
        // As readNumberInto() makes it.
        double value() const {
            double v = static_cast<double>(mant);
            if (decimals > 0) v /= kPow10[decimals];
            return neg ? -v : v;
        }
    };
    enum class Form { Blank, Usual, Other };

    // The number in columns At..At+W-1 (0-based, W <= 16) when it is of the form readNumberInto()
    // reads itself: [sign] 1..15 digits with at most one dot, between blanks. Usual is the field's
    // own count of decimals (its format's), read in words of fixed places when the number has them
    // and ends in the field's last column (-1: none).
    template <unsigned At, unsigned W, int Usual = -1>
    [[gnu::always_inline]] static Form decimal(const Room& r, Decimal& out) {
        static_assert(W >= 2 && W <= 16 && Usual <= 8 &&
                      (Usual < 0 || static_cast<int>(W) - 1 - Usual <= 8));
        const auto used = static_cast<unsigned>(bitsAt<At, W>(r));
        if (used == 0) return Form::Blank;
        const unsigned first = static_cast<unsigned>(__builtin_ctz(used));
        const unsigned last = 31u - static_cast<unsigned>(__builtin_clz(used));
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.bytes + At));
        const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
        const auto digitBits = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
        const auto dotBits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('.'))));
        unsigned body = (2u << last) - (1u << first);
        const char sign = r.bytes[At + first];
        out.neg = sign == '-';
        if (out.neg || sign == '+') body &= body - 1;
        const unsigned digits = digitBits & body, dots = dotBits & body;
        if ((digits | dots) != body || (dots & (dots - 1)) != 0 || digits == 0 ||
            (W == 16 && digits == 0xFFFFu))  // more than 15 digits
            return Form::Other;
        const __m128i values = _mm_and_si128(d, isDigit);
        if constexpr (Usual >= 0) {
            constexpr unsigned kDot = W - 1 - Usual;
            if (dots == 1u << kDot && last == W - 1) {
                using column_window::u128;
                const auto lo = static_cast<std::uint64_t>(_mm_cvtsi128_si64(values));
                const auto hi = static_cast<std::uint64_t>(
                    _mm_cvtsi128_si64(_mm_unpackhi_epi64(values, values)));
                const u128 v = static_cast<u128>(hi) << 64 | lo;
                // The whole part (blanks and sign read as leading zeros), then the decimals.
                const std::uint64_t whole =
                    kDot == 0 ? 0
                              : (lo & (~std::uint64_t{0} >> (64 - 8 * kDot))) << (64 - 8 * kDot);
                const std::uint64_t fraction =
                    Usual == 0
                        ? 0
                        : static_cast<std::uint64_t>(v >> (8 * (kDot + 1))) << (64 - 8 * Usual);
                constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                                    100000, 1000000, 10000000, 100000000};
                out.mant = column_window::eightDigits(whole) * kScale[Usual] +
                           column_window::eightDigits(fraction);
                out.decimals = Usual;
                return Form::Usual;
            }
        }
        const unsigned dot = dots ? static_cast<unsigned>(__builtin_ctz(dots)) : last;
        out.decimals = static_cast<int>(last - dot);
        if constexpr (W <= 8) {
            const auto v = static_cast<std::uint64_t>(_mm_cvtsi128_si64(values));
            const std::uint64_t before = dots ? (std::uint64_t{1} << (8 * dot)) - 1 : 0;
            const std::uint64_t joined = (v & ~before) | ((v & before) << 8);
            out.mant = column_window::eightDigits(joined << (8 * (7 - last)));
        } else {
            using column_window::u128;
            const auto lo = static_cast<std::uint64_t>(_mm_cvtsi128_si64(values));
            const auto hi =
                static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(values, values)));
            const u128 v = static_cast<u128>(hi) << 64 | lo;
            const u128 before = dots ? (u128{1} << (8 * dot)) - 1 : 0;
            const u128 joined = (v & ~before) | ((v & before) << 8);
            const u128 top = joined << (8 * (15 - last));
            out.mant = column_window::eightDigits(static_cast<std::uint64_t>(top)) * 100000000ull +
                       column_window::eightDigits(static_cast<std::uint64_t>(top >> 64));
        }
        return Form::Usual;
    }

    // A value of a given number of decimals as a whole number of units of 10^-Scale, exactly
    // what rounding its double to those units gives (far within a double's precision).
    template <int Scale>
    static std::int64_t scaled(const Decimal& d) {
        constexpr std::int64_t kTen[] = {1, 10, 100, 1000, 10000, 100000};
        const auto v = static_cast<std::int64_t>(d.mant) * kTen[Scale - d.decimals];
        return d.neg ? -v : v;
    }

    // A text's id through a cache of its columns' raw bytes, else its trimmed text's.
    template <int Words, int Bits>
    [[gnu::always_inline]] static std::uint32_t textId(
        RawTextCache<Words, Bits>& cache, const typename RawTextCache<Words, Bits>::Key& key,
        Interner& table, const char* columns, std::uint64_t used) {
        const std::size_t slot = cache.slotOf(key);
        std::uint32_t id = cache.find(slot, key);
        if (id == cache.kNone) [[unlikely]] {
            const std::string_view text =
                used == 0 ? std::string_view()
                          : std::string_view(columns + __builtin_ctzll(used),
                                             static_cast<std::size_t>(64 - __builtin_clzll(used) -
                                                                      __builtin_ctzll(used)));
            id = table.id(text);
            cache.put(slot, key, id);
        }
        return id;
    }

    // One line of the built-in layout into the part: false when it is left to the table's way
    // (nothing written then).
    [[gnu::always_inline]] bool builtInLine(const Room& r, Texts& texts, Part& part) const {
        const char* const b = r.bytes;
        Decimal ra, dec;
        const Form raForm = decimal<41, 9, 5>(r, ra), decForm = decimal<51, 9, 5>(r, dec);
        if (raForm == Form::Blank || decForm == Form::Blank) {
            ++part.leftOut;
            return true;
        }
        if (raForm == Form::Other || decForm == Form::Other || ra.decimals > 5 || dec.decimals > 5)
            return false;
        const std::int64_t raUnits = scaled<5>(ra), decUnits = scaled<5>(dec);
        if (!(raUnits >= 0 && raUnits <= 36000000 && decUnits >= -9000000 && decUnits <= 9000000)) {
            ++part.leftOut;
            return true;
        }
        Decimal oid, max, min, epoch, period;
        const Form oidForm = decimal<0, 7>(r, oid), maxForm = decimal<94, 6>(r, max),
                   minForm = decimal<110, 6>(r, min), epochForm = decimal<124, 12, 4>(r, epoch),
                   periodForm = decimal<139, 16>(r, period);
        const char v = b[39];
        const bool vBlank = static_cast<unsigned char>(v) <= ' ';
        if (oidForm == Form::Other || maxForm == Form::Other || minForm == Form::Other ||
            epochForm == Form::Other || periodForm == Form::Other ||
            (!vBlank && !(v >= '0' && v <= '9')))
            return false;

        CompactStore& s = part.stars;
        std::size_t& bad = part.unreadable;
        const auto ra32 = static_cast<std::int32_t>(raUnits >= 36000000 ? 0 : raUnits);
        const auto dec32 = static_cast<std::int32_t>(decUnits);
        // Its constellation found last, its cells asked for now.
        grid_.prefetch(ra32 * kPositionUnit, dec32 * kPositionUnit);

        std::uint32_t id = 0;
        if (oidForm == Form::Usual) {
            if (oid.decimals == 0 && !oid.neg) {
                id = static_cast<std::uint32_t>(oid.mant);  // at most seven digits
            } else {
                const double x = oid.value();
                id = x >= 0 && x < 4294967296.0 ? static_cast<std::uint32_t>(x) : 0;
            }
        }
        s.oid.push_back(id);
        s.ra.push_back(ra32);
        s.dec.push_back(dec32);
        const auto magnitude = [](Form f, const Decimal& m) {
            if (f == Form::Blank) return kNoMagnitude;
            if (m.decimals <= 3) return static_cast<std::int32_t>(scaled<3>(m));
            return roundToInt(m.value() * 1000);  // six columns: always below 1e6
        };
        s.max.push_back(magnitude(maxForm, max));
        s.min.push_back(magnitude(minForm, min));

        std::uint16_t marks = 0;
        if (!vBlank) {
            const int flag = v - '0';
            if (flag >= 1 && flag <= 3)
                marks |= static_cast<std::uint16_t>(flag);
            else if (flag != 0)
                ++bad;
        }
        const auto limit = [](char c) -> std::uint16_t {
            return c == '<' ? StarMarks::Less : c == '>' ? StarMarks::Greater : StarMarks::None;
        };
        marks |= static_cast<std::uint16_t>(limit(b[93]) << StarMarks::kMaxLimitShift);
        if (b[100] == ':') marks |= StarMarks::kMaxUncertain;
        if (b[108] == '(') marks |= StarMarks::kMinAmplitude;
        marks |= static_cast<std::uint16_t>(limit(b[109]) << StarMarks::kMinLimitShift);
        if (b[116] == ':') marks |= StarMarks::kMinUncertain;
        if (b[136] == ':') marks |= StarMarks::kEpochUncertain;
        const std::uint16_t periodLimit =
            b[138] == '(' ? std::uint16_t{StarMarks::MeanCycle} : limit(b[138]);
        marks |= static_cast<std::uint16_t>(periodLimit << StarMarks::kPeriodLimitShift);
        s.marks.push_back(marks);

        // Passbands and notes by their columns as words; types by their 32 columns.
        const auto word = [b](std::size_t at, std::uint64_t mask) {
            return typename RawTextCache<1, 6>::Key{{load8(b + at) & mask}};
        };
        constexpr std::uint64_t kSix = (std::uint64_t{1} << 48) - 1;
        const auto maxBandKey = word(101, kSix), minBandKey = word(117, kSix);
        const std::uint32_t maxBand =
            textId(part.bandCache, maxBandKey, texts.bands, b + 101, bitsAt<101, 6>(r));
        const std::uint32_t minBand =
            minBandKey.w[0] == maxBandKey.w[0]
                ? maxBand
                : textId(part.bandCache, minBandKey, texts.bands, b + 117, bitsAt<117, 6>(r));
        s.maxBand.push_back(shortId(maxBand, bad));
        s.minBand.push_back(shortId(minBand, bad));
        const typename RawTextCache<4, 9>::Key typeKey{
            {load8(b + 61), load8(b + 69), load8(b + 77), load8(b + 85)}};
        s.typeId.push_back(textId(part.typeCache, typeKey, texts.types, b + 61, bitsAt<61, 30>(r)));
        s.epoch.push_back(epochForm == Form::Usual ? epoch.value() : 0.0);
        s.period.push_back(periodForm == Form::Usual ? period.value() : 0.0);
        const auto noteKey = typename RawTextCache<1, 4>::Key{{load8(b + 155) & 0xFFFFFF}};
        s.periodNote.push_back(
            shortId(textId(part.noteCache, noteKey, texts.notes, b + 155, bitsAt<155, 3>(r)), bad));

        const std::uint64_t nameBits = bitsAt<8, 30>(r);
        std::string_view name;
        if (nameBits != 0) {
            const int first = __builtin_ctzll(nameBits), last = 63 - __builtin_clzll(nameBits);
            name = std::string_view(b + 8 + first, static_cast<std::size_t>(last - first + 1));
        }
        s.names.append(name);
        s.nameStart.push_back(static_cast<std::uint32_t>(s.names.size()));
        if (part.hashing)
            part.nameHashes.push_back(CompactStore::paddedNameHash(name.data(), name.size()));
        s.constellation.push_back(
            static_cast<std::uint8_t>(grid_.at(ra32 * kPositionUnit, dec32 * kPositionUnit)));
        return true;
    }
#else
    static constexpr bool kBuiltInLines = false;
    void readBuiltIn(std::string_view, Texts&, Part&) const {}
#endif

    ColumnTable columns_;
    CompiledColumns compiled_;
    ConstellationGrid& grid_;
    bool degrees_ = false, numbered_ = false, compiledWay_ = false, builtInWay_ = false;
};

}  // namespace

namespace {

// The whole store filled chunk after chunk in file order: each chunk once read takes its place
// (its first star and name byte, its texts' ids) in turn, then is copied there while the next
// ones take theirs. The columns are sized at the start for the stars expected; more make them
// grow (copying those in place, once the copies under way are done).
class Sink {
  public:
    explicit Sink(CompactStore& store) : store_(store) {}

    // Room made for the stars and name bytes expected (more make it grow): no chunk is copied
    // before, so that the others may be read meanwhile.
    void open(std::size_t stars, std::size_t nameBytes) {
        {
            std::lock_guard lock(mutex_);
            size(stars, nameBytes);
            store_.nameStart[0] = 0;
            turn_ = 0;
        }
        for (std::condition_variable& c : turned_) c.notify_all();
    }

    // Chunk k's part into the store, after chunk k - 1's (which this waits for). `share`: the
    // share of the whole source read up to the chunk's end, when known, to foresee the room.
    void deliver(std::size_t k, Part& part, double share = 0) {
        const CompactStore& s = part.stars;
        std::size_t at, nameAt;
        {
            std::unique_lock lock(mutex_);
            turned_[k % kTurns].wait(lock, [&] { return turn_ == k; });
            at = stars_;
            nameAt = nameBytes_;
            stars_ += s.size();
            nameBytes_ += s.names.size();
            leftOut_ += part.leftOut;
            unreadable_ += part.unreadable;
            // The part's texts new since its last chunk (its tables only grow).
            const auto renumber = [](const TextTable& from, TextTable& into,
                                     std::vector<std::uint32_t>& ids) {
                for (auto i = static_cast<std::uint32_t>(ids.size()); i < from.size(); ++i)
                    ids.push_back(into.id(from.text(i)));
            };
            // Room for what the rest of the source promises, or an eighth more.
            const auto foreseen = [share](std::size_t n) {
                const double whole = share > 0.05 ? n / std::min(share, 1.0) * 1.01 : 0.0;
                return std::max(n + n / 8 + 1024, static_cast<std::size_t>(whole));
            };
            // The names go on at the pool's end in turn (no room written twice).
            NamePool& names = store_.names;
            if (names.size() + s.names.size() > names.capacity())
                names.reserve(foreseen(names.size() + s.names.size()));
            names.append(s.names);
            renumber(s.types, store_.types, part.typeIds);
            renumber(s.bands, store_.bands, part.bandIds);
            renumber(s.notes, store_.notes, part.noteIds);
            if (stars_ > capacity_) {
                std::unique_lock alone(growing_);
                size(std::max(capacity_, foreseen(stars_)), 0);
            }
            ++turn_;
        }
        turned_[(k + 1) % kTurns].notify_all();
        std::shared_lock copying(growing_);
        copy(part, at, nameAt);
    }

    // The columns cut to the stars read (and their room too, when much was left over).
    void close(VsxReport& rep) {
        resizeColumns(stars_);
        if (capacity_ > stars_ + stars_ / 128 + 1024) {
            CompactStore& s = store_;
            s.oid.shrink_to_fit(), s.ra.shrink_to_fit(), s.dec.shrink_to_fit();
            s.max.shrink_to_fit(), s.min.shrink_to_fit(), s.marks.shrink_to_fit();
            s.maxBand.shrink_to_fit(), s.minBand.shrink_to_fit(), s.typeId.shrink_to_fit();
            s.epoch.shrink_to_fit(), s.period.shrink_to_fit(), s.periodNote.shrink_to_fit();
            s.constellation.shrink_to_fit(), s.nameStart.shrink_to_fit();
        }
        if (store_.names.capacity() > nameBytes_ + nameBytes_ / 128 + 1024)
            store_.names.shrink_to_fit();
        rep.leftOut += leftOut_;
        rep.unreadableFields += unreadable_;
    }
    const std::uint32_t* nameHashes() const { return hashes_.data(); }

  private:
    void resizeColumns(std::size_t n) {
        CompactStore& s = store_;
        s.oid.resize(n), s.ra.resize(n), s.dec.resize(n), s.max.resize(n), s.min.resize(n);
        s.marks.resize(n), s.maxBand.resize(n), s.minBand.resize(n), s.typeId.resize(n);
        s.epoch.resize(n), s.period.resize(n), s.periodNote.resize(n), s.constellation.resize(n);
        s.nameStart.resize(n + 1);
        hashes_.resize(n);
    }
    void size(std::size_t stars, std::size_t nameBytes) {
        resizeColumns(stars);
        store_.names.reserve(nameBytes);
        capacity_ = stars;
    }

    void copy(const Part& part, std::size_t at, std::size_t nameAt) {
        const CompactStore& p = part.stars;
        CompactStore& s = store_;
        const auto place = [at](const auto& from, auto& into) {
            std::copy(from.begin(), from.end(), into.begin() + static_cast<std::ptrdiff_t>(at));
        };
        place(p.oid, s.oid), place(p.ra, s.ra), place(p.dec, s.dec), place(p.max, s.max);
        place(p.min, s.min), place(p.marks, s.marks), place(p.epoch, s.epoch);
        place(p.period, s.period), place(p.constellation, s.constellation);
        place(part.nameHashes, hashes_);
        const std::size_t count = p.size();
        for (std::size_t i = 0; i < count; ++i) {
            s.typeId[at + i] = part.typeIds[p.typeId[i]];
            s.maxBand[at + i] = shortId(part.bandIds[p.maxBand[i]]);
            s.minBand[at + i] = shortId(part.bandIds[p.minBand[i]]);
            s.periodNote[at + i] = shortId(part.noteIds[p.periodNote[i]]);
            s.nameStart[at + i + 1] = static_cast<std::uint32_t>(nameAt + p.nameStart[i + 1]);
        }
    }

    // Passbands and notes beyond 65535 texts stay blank (as in a part).
    static std::uint16_t shortId(std::uint32_t id) {
        return id <= 65535 ? static_cast<std::uint16_t>(id) : 0;
    }

    CompactStore& store_;
    StoreColumn<std::uint32_t> hashes_;
    std::mutex mutex_;
    // Chunk k waits on turned_[k % kTurns], woken alone when its turn comes (not every waiter
    // at each turn).
    static constexpr std::size_t kTurns = 16;
    std::array<std::condition_variable, kTurns> turned_;
    std::shared_mutex growing_;
    std::size_t turn_ = SIZE_MAX, stars_ = 0, nameBytes_ = 0, capacity_ = 0;
    std::size_t leftOut_ = 0, unreadable_ = 0;
};

// Reads a stream's lines in blocks: this thread reads (or inflates) the blocks one after the
// other, while `threads` - 1 others read their lines into parts; with one thread, this one does
// both in turn. Waits sleep on condition variables.
class Pipeline {
  public:
    // Blocks of about `blockBytes` (for a small text, a small block).
    // Each block's stars go to `sink`.
    Pipeline(const LineReader& reader, Sink& sink, unsigned threads, std::size_t blockBytes)
        : reader_(reader),
          sink_(sink),
          threads_(threads),
          blockBytes_(std::clamp<std::size_t>(blockBytes, 2 * kKeptBytes, kBlockBytes)) {}

    // False when the source failed (its error said there).
    // `raw` is the file under `source` (the same, or the compressed bytes), of `size` bytes,
    // for the progress (0..100) told after each block.
    bool run(Source& source, const Source& raw, std::uint64_t size, const VsxProgress& progress,
             bool& lastLineEnded) {
        int told = -1;
        std::vector<std::jthread> workers;
        const unsigned helpers = threads_ > 1 ? threads_ - 1 : 0;
        // One block being read, one for the rest of its last line, one being parsed a helper,
        // one waiting.
        for (unsigned i = 0; i < helpers + 3; ++i) free_.push_back(newBlock(blockBytes_));
        for (unsigned i = 0; i < helpers; ++i) workers.emplace_back([this] { work(); });

        Block cur = takeFree();
        bool ok = true;
        char last = '\n';
        // Inside a line longer than kKeptBytes, the bytes read from here on up to its end go.
        std::size_t skipFrom = 0;
        for (bool ended = false; !ended;) {
            while (cur.size < cur.capacity) {
                const std::ptrdiff_t got =
                    source.read(cur.bytes.get() + cur.size, cur.capacity - cur.size);
                if (got < 0) ok = false;
                if (got <= 0) {
                    ended = true;
                    break;
                }
                cur.size += static_cast<std::size_t>(got);
                last = cur.bytes[cur.size - 1];
            }
            if (!ok) break;
            if (skipFrom > 0) {
                const char* const b = cur.bytes.get();
                std::size_t end = skipFrom;
                while (end < cur.size && b[end] != '\n' && b[end] != '\r') ++end;
                const bool lineEnds = end < cur.size;
                std::memmove(cur.bytes.get() + skipFrom, b + end, cur.size - end);
                cur.size = skipFrom + (cur.size - end);
                if (!lineEnds && !ended) continue;
                skipFrom = 0;
            }
            // The block ends after its last line end; the rest begins the next one.
            std::size_t cut = cur.size;
            if (!ended) {
                while (cut > 0 && cur.bytes[cut - 1] != '\n' && cur.bytes[cut - 1] != '\r') --cut;
                if (cut == 0) {
                    // One line fills the block: its first bytes hold every field.
                    skipFrom = kKeptBytes;
                    cur.size = kKeptBytes;
                    continue;
                }
            }
            Block next;
            if (!ended) {
                next = takeFree();
                next.size = cur.size - cut;
                std::memcpy(next.bytes.get(), cur.bytes.get() + cut, next.size);
            }
            cur.size = cut;
            submit(std::move(cur), size > 0 ? static_cast<double>(raw.consumed) / size : 0.0);
            if (progress && size > 0) {
                const int percent =
                    static_cast<int>(std::min<std::uint64_t>(100, raw.consumed * 100 / size));
                if (percent != told) progress(told = percent);
            }
            cur = std::move(next);
        }
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        work_.notify_all();
        workers.clear();  // joined
        lastLineEnded = last == '\n' || last == '\r';
        return ok;
    }

  private:
    static Block newBlock(std::size_t capacity) {
        return {std::make_unique_for_overwrite<char[]>(capacity), capacity, 0};
    }

    Block takeFree() {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [this] { return !free_.empty(); });
        Block b = std::move(free_.back());
        free_.pop_back();
        b.size = 0;
        return b;
    }

    // A block read, with the share of the source read by then.
    struct Job {
        std::size_t seq = 0;
        Block block;
        double share = 0;
    };

    void submit(Block b, double share) {
        Job job{submitted_++, std::move(b), share};
        if (threads_ <= 1) {
            parse(job, own_);
            giveBack(std::move(job.block));
            return;
        }
        {
            // The helpers parse faster than a stream inflates: this thread only reads.
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        work_.notify_one();
    }

    void parse(const Job& job, Part& part) {
        reader_.read(std::string_view(job.block.bytes.get(), job.block.size), part);
        sink_.deliver(job.seq, part, job.share);
    }

    void giveBack(Block b) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(std::move(b));
        }
        freed_.notify_one();
    }

    void work() {
        Part part;
        part.hashing = true;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return !queue_.empty() || done_; });
                if (queue_.empty()) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            parse(job, part);
            giveBack(std::move(job.block));
        }
    }

    const LineReader& reader_;
    Sink& sink_;
    Part own_ = [] {
        Part p;
        p.hashing = true;
        return p;
    }();
    std::size_t submitted_ = 0;
    unsigned threads_;
    std::size_t blockBytes_;
    std::mutex mutex_;
    std::condition_variable work_, freed_;
    std::vector<Block> free_;
    std::deque<Job> queue_;
    bool done_ = false;
};

// Chunks of bytes at hand, cut at line ends: chunk k begins at the first line beginning at or
// after k * chunk bytes.
struct Chunks {
    std::string_view bytes;
    std::size_t chunk, count;
    Chunks(std::string_view b, std::size_t c)
        : bytes(b), chunk(c), count(b.empty() ? 0 : (b.size() + c - 1) / c) {}
    std::size_t startOf(std::size_t k) const {
        if (k == 0) return 0;
        std::size_t p = std::min(k * chunk, bytes.size());
        while (p < bytes.size() && bytes[p - 1] != '\n' && bytes[p - 1] != '\r') ++p;
        return p;
    }
    std::string_view operator[](std::size_t k) const {
        const std::size_t b = startOf(k);
        return bytes.substr(b, startOf(k + 1) - b);
    }
};

// The stars and name bytes to make room for: from the lines of a few dozen windows spread
// through the bytes (all of them when they are few), a little more than they promise (their
// lines counted and their names measured, the rest of them left unread).
std::pair<std::size_t, std::size_t> expected(std::string_view bytes, const LineReader& reader) {
    constexpr std::size_t kWindows = 48, kWindow = 64 << 10;
    std::size_t stars = 0, names = 0, seen = 0;
    const auto take = [&](std::string_view text) {
        reader.tally(text, stars, names);
        seen += text.size();
    };
    if (bytes.size() <= kWindows * kWindow * 2) {
        take(bytes);
    } else {
        const Chunks windows(bytes, bytes.size() / kWindows);
        for (std::size_t k = 0; k < kWindows; ++k) {
            const std::size_t b = windows.startOf(k);
            const std::size_t e = std::min(bytes.size(), b + kWindow);
            std::size_t cut = e;
            while (cut > b && bytes[cut - 1] != '\n' && bytes[cut - 1] != '\r') --cut;
            take(bytes.substr(b, (cut > b ? cut : e) - b));
        }
    }
    const double share = seen > 0 ? static_cast<double>(bytes.size()) / seen : 1.0;
    return {static_cast<std::size_t>(stars * share * 1.005) + 64,
            static_cast<std::size_t>(names * share * 1.005) + 1024};
}

// The lines of bytes at hand (a file mapped whole, or given in memory) in chunks, each thread
// taking the next chunk until none is left, into the store through a sink; the calling thread
// tells the progress between its chunks. Chunks of at most 256 KB, so that a chunk's part (about
// half its size) stays in the processor's own cache until it is copied into the store.
void readChunks(std::string_view bytes, const LineReader& reader, unsigned threads,
                CompactStore& store, VsxReport& rep, const VsxProgress& progress) {
    const Chunks chunks(
        bytes, std::clamp<std::size_t>(bytes.size() / (threads * 8u), 64 << 10, 256 << 10));
    Sink sink(store);
    std::atomic<std::size_t> next{0}, done{0};
    int told = -1;
    const auto tell = [&](std::size_t finished) {
        if (!progress || chunks.count == 0) return;
        const int percent = static_cast<int>(finished * 100 / chunks.count);
        if (percent != told) progress(told = percent);
    };
    runParts(threads, [&](unsigned t) {
        const bool caller = t + 1 == threads;
        if (caller) {
            const auto [stars, nameBytes] = expected(bytes, reader);
            sink.open(stars, nameBytes);
        }
        Part part;
        part.hashing = true;
        for (std::size_t k; (k = next.fetch_add(1)) < chunks.count;) {
            reader.read(chunks[k], part);
            sink.deliver(k, part);
            const std::size_t finished = done.fetch_add(1) + 1;
            if (caller) tell(finished);
        }
    });
    tell(chunks.count);
    sink.close(rep);
    store.buildIndexes(sink.nameHashes(), threads);
}

// A file mapped whole into memory (read by the page cache's own pages, never copied).
class Mapping {
  public:
    Mapping(int fd, std::size_t size) : size_(size) {
        if (size == 0) return;
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) data_ = static_cast<const char*>(p);
    }
    ~Mapping() {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    bool mapped() const { return data_ != nullptr || size_ == 0; }
    std::string_view bytes() const { return {data_ ? data_ : "", data_ ? size_ : 0}; }

  private:
    const char* data_ = nullptr;
    std::size_t size_;
};

// The stars of bytes at hand, plain.
VsxReport readBytes(std::string_view bytes, CompactStore& store, unsigned threads,
                    const LineReader& reader, const VsxProgress& progress) {
    VsxReport rep;
    threads = threadsFor(threads);
    readChunks(bytes, reader, threads, store, rep, progress);
    rep.lastLineEnded = bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
    rep.stars = store.size();
    rep.status = VsxReport::Status::Loaded;
    return rep;
}

// The stars of a stream, plain or compressed.
VsxReport readSource(Source& raw, bool compressed, std::uint64_t size, CompactStore& store,
                     unsigned threads, const LineReader& reader, const VsxProgress& progress) {
    VsxReport rep;
    rep.compressed = compressed;
    threads = threadsFor(threads);
    std::optional<GzipSource> gzip;
    if (compressed) gzip.emplace(raw);
    Source& source = compressed ? static_cast<Source&>(*gzip) : raw;
    // A compressed catalogue inflates to about five times its size.
    Sink sink(store);
    sink.open(0, 0);
    Pipeline pipeline(reader, sink, threads,
                      static_cast<std::size_t>(
                          std::min<std::uint64_t>(size * (compressed ? 5 : 1) + 1, kBlockBytes)));
    if (!pipeline.run(source, raw, size, progress, rep.lastLineEnded)) {
        store.clear();
        rep.status = VsxReport::Status::Damaged;
        rep.error = source.error;
        return rep;
    }
    sink.close(rep);
    store.buildIndexes(sink.nameHashes(), threads);
    rep.stars = store.size();
    rep.status = VsxReport::Status::Loaded;
    return rep;
}

}  // namespace

VsxReport parseVsx(std::string_view bytes, CompactStore& store, unsigned threads,
                   ColumnTable columns, VsxLineWay way) {
    store.clear();
    const LineReader reader(columns, way);
    if (!isGzip(bytes)) return readBytes(bytes, store, threads, reader, {});
    MemorySource source(bytes);
    return readSource(source, true, bytes.size(), store, threads, reader, {});
}

VsxReport loadVsx(const std::string& path, CompactStore& store, unsigned threads,
                  ColumnTable columns, const VsxProgress& progress) {
    store.clear();
    const int fd = isRegularFile(path) ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) return VsxReport{};
    char magic[2];
    const bool compressed = ::pread(fd, magic, 2, 0) == 2 && isGzip(std::string_view(magic, 2));
    struct stat st {};
    const std::uint64_t size =
        ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    const LineReader reader(columns, VsxLineWay::Compiled);
    VsxReport rep;
    if (!compressed && size < std::numeric_limits<std::size_t>::max()) {
        const Mapping map(fd, static_cast<std::size_t>(size));
        if (map.mapped()) {
            rep = readBytes(map.bytes(), store, threads, reader, progress);
            ::close(fd);
            return rep;
        }
    }
    FileSource source(fd);
    rep = readSource(source, compressed, size, store, threads, reader, progress);
    ::close(fd);
    return rep;
}

VsxColumns vsxColumnsBeside(const std::string& path) {
    VsxColumns out;
    const std::filesystem::path p(path);
    const std::string readme = (p.parent_path() / "ReadMe").string();
    if (isRegularFile(readme)) {
        if (const auto text = readFile(readme)) {
            // The ReadMe names the file without its ".gz".
            std::string name = p.filename().string();
            if (name.ends_with(".gz")) name.resize(name.size() - 3);
            ReadMeColumns r = columnsFromReadMe(*text, name);
            if (r.error.empty()) {
                out.columns = std::move(r.columns);
                out.fromReadMe = true;
                return out;
            }
            out.readMeError = r.error;
        }
    }
    const ColumnTable builtIn = vsxColumns();
    out.columns.assign(builtIn.begin(), builtIn.end());
    return out;
}

}  // namespace taliven
