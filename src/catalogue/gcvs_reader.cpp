// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/gcvs_reader.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TALIVEN_LINE_END_AVX2 1
#endif

#include "catalogue/column_window.h"
#include "catalogue/fixed_columns.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

#if defined(TALIVEN_LINE_END_AVX2)
// As lineEnd, 64 bytes a step, on a processor that has AVX2 (no lambdas here: they would not
// take the function's target).
[[gnu::target("avx2")]] const char* lineEndAvx2(const char* b, const char* const end) {
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
    for (; end - b >= 64; b += 64) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32));
        const __m256i h0 = _mm256_or_si256(_mm256_cmpeq_epi8(v0, lf), _mm256_cmpeq_epi8(v0, cr));
        const __m256i h1 = _mm256_or_si256(_mm256_cmpeq_epi8(v1, lf), _mm256_cmpeq_epi8(v1, cr));
        const __m256i any = _mm256_or_si256(h0, h1);
        if (!_mm256_testz_si256(any, any)) {
            const auto m0 = static_cast<unsigned>(_mm256_movemask_epi8(h0));
            const auto m1 = static_cast<unsigned>(_mm256_movemask_epi8(h1));
            return b + __builtin_ctzll(std::uint64_t{m0} | std::uint64_t{m1} << 32);
        }
    }
    for (; end - b >= 32; b += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
        const auto h = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(v, cr))));
        if (h) return b + __builtin_ctz(h);
    }
    for (; b < end; ++b)
        if (*b == '\n' || *b == '\r') return b;
    return end;
}

const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// The first CR or LF at or after b, or end; 64 bytes at a time (a star line is about 170).
const char* lineEnd(const char* b, const char* const end) {
#if defined(TALIVEN_LINE_END_AVX2)
    if (kHasAvx2) return lineEndAvx2(b, end);
#endif
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    const auto hits = [&](const char* q) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        return _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
    };
    for (; end - b >= 64; b += 64) {
        const __m128i h0 = hits(b), h1 = hits(b + 16), h2 = hits(b + 32), h3 = hits(b + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3)))) {
            const auto mask = [](__m128i h) {
                return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(h)));
            };
            const std::uint64_t all = mask(h0) | mask(h1) << 16 | mask(h2) << 32 | mask(h3) << 48;
            return b + __builtin_ctzll(all);
        }
    }
    for (; end - b >= 16; b += 16)
        if (const int h = _mm_movemask_epi8(hits(b)))
            return b + __builtin_ctz(static_cast<unsigned>(h));
#endif
    for (; b < end; ++b)
        if (*b == '\n' || *b == '\r') return b;
    return end;
}

// Next line of `data` from `pos`; accepts CR LF, LF and CR. False at the end.
bool nextLine(std::string_view data, std::size_t& pos, std::string_view& line) {
    if (pos >= data.size()) return false;
    const char* const base = data.data();
    const char* const b = base + pos;
    const char* const end = base + data.size();
    const char* const stop = lineEnd(b, end);
    line = std::string_view(b, static_cast<std::size_t>(stop - b));
    std::size_t next = static_cast<std::size_t>(stop - base);
    if (stop != end) {
        ++next;
        if (*stop == '\r' && stop + 1 != end && stop[1] == '\n') ++next;
    }
    pos = next;
    return true;
}

// The estimate of the store's size comes from the line ends within this many first bytes.
constexpr std::size_t kSampleBytes = 256 * 1024;
static_assert(kSampleBytes >= 8 * kLongestCatalogueLine,
              "a reading buffer holds the header lines kept and one more line");

// A text in memory, line by line.
class TextLines {
  public:
    explicit TextLines(std::string_view data) : data_(data) {}
    bool next(std::string_view& line) {
        if (tooLong_ || !nextLine(data_, pos_, line)) return false;
        if (line.size() <= kLongestCatalogueLine) return true;
        tooLong_ = true;
        return false;
    }
    bool tooLong() const { return tooLong_; }
    std::uint64_t offset() const { return pos_; }
    void rewind(std::uint64_t offset) { pos_ = static_cast<std::size_t>(offset); }
    void keepFromStart(bool) {}
    std::uint64_t size() const { return data_.size(); }
    std::string_view sample() const { return data_.substr(0, kSampleBytes); }
    bool lastLineEnded() const {
        return !data_.empty() && (data_.back() == '\n' || data_.back() == '\r');
    }

  private:
    std::string_view data_;
    std::size_t pos_ = 0;
    bool tooLong_ = false;
};

// A file read in pieces into one buffer from a given offset on, so that the whole file is never
// held: each line is a view into the buffer, valid until the next line is asked for. A line
// longer than kLongestCatalogueLine ends the reading (tooLong), so the buffer never grows over
// a long line: each reading thread would grow its own. Reads by offset, so that several may read
// one file. The buffer may be given (kReadingBytes, at a page's start), for a reader on a thread
// that should allocate nothing.
//
// Each piece lands at the same place within a page of the buffer as it has within a page of the
// file, the lines left over moved before it: the system copies the pages of its cache fastest so
// (on some processors a copy to a few bytes past the source's place within its page takes ten
// times as long).
constexpr std::size_t kPage = 4096;
constexpr std::size_t kReadingBytes = kSampleBytes + kPage;

// A buffer of `bytes` at a page's start, held by `owner`.
char* pageAligned(std::unique_ptr<char[]>& owner, std::size_t bytes) {
    owner = std::make_unique_for_overwrite<char[]>(bytes + kPage);
    const auto at = reinterpret_cast<std::uintptr_t>(owner.get());
    return owner.get() + ((kPage - at % kPage) % kPage);
}

class FileLines {
  public:
    FileLines(int fd, std::uint64_t size, std::uint64_t from = 0, char* buffer = nullptr)
        : fd_(fd), size_(size), buffer_(buffer), next_(from) {
        if (!buffer_) buffer_ = pageAligned(owned_, capacity_ + kPage);
        begin_ = end_ = sampleFrom_ = static_cast<std::size_t>(from % kPage);
        start_ = from - begin_;
        fill();
    }
    bool next(std::string_view& line) {
        for (;;) {
            if (tooLong_) return false;
            const char* const b = buffer_ + begin_;
            const char* const e = buffer_ + end_;
            if (b == e) {
                if (ended_) return false;
                fill();
                continue;
            }
            const char* const stop = lineEnd(b, e);
            if (static_cast<std::size_t>(stop - b) > kLongestCatalogueLine) {
                tooLong_ = true;
                return false;
            }
            // Without its end in the buffer the line may go on; a CR at the end may have its LF
            // in the next piece.
            if (!ended_ && (stop == e || (stop + 1 == e && *stop == '\r'))) {
                fill();
                continue;
            }
            line = std::string_view(b, static_cast<std::size_t>(stop - b));
            std::size_t next = static_cast<std::size_t>(stop - buffer_);
            if (stop != e) {
                ++next;
                if (*stop == '\r' && stop + 1 != e && stop[1] == '\n') ++next;
            }
            begin_ = next;
            return true;
        }
    }
    std::uint64_t offset() const { return start_ + begin_; }
    // Back to the start of a line given since the buffer last dropped its read part (always
    // true of the last line given, and of every line while keepFromStart is on).
    void rewind(std::uint64_t offset) { begin_ = static_cast<std::size_t>(offset - start_); }
    void keepFromStart(bool keep) { keep_ = keep; }
    std::uint64_t size() const { return size_; }
    // The first piece read.
    std::string_view sample() const {
        return {buffer_ + sampleFrom_, end_ > sampleFrom_ ? end_ - sampleFrom_ : 0};
    }
    bool lastLineEnded() const { return last_ == '\n' || last_ == '\r'; }
    bool tooLong() const { return tooLong_; }

  private:
    // Drops the lines read (unless kept), makes room, reads the next piece.
    void fill() {
        if (!keep_) {
            // What is left of the buffer goes where the next piece then lands at its place
            // within a page.
            const std::size_t left = end_ - begin_;
            const std::size_t to = static_cast<std::size_t>((next_ - left) % kPage);
            if (to != begin_) {
                std::memmove(buffer_ + to, buffer_ + begin_, left);
                start_ += begin_;
                start_ -= to;
                begin_ = to;
                end_ = to + left;
            }
        }
        if (end_ == capacity_ + kPage) {
            std::unique_ptr<char[]> grown;
            char* const bigger = pageAligned(grown, capacity_ * 2 + kPage);
            std::memcpy(bigger, buffer_, end_);
            owned_ = std::move(grown);
            buffer_ = bigger;
            capacity_ *= 2;
        }
        ssize_t n;
        do {
            n = ::pread(fd_, buffer_ + end_, capacity_ + kPage - end_, static_cast<off_t>(next_));
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            ended_ = true;
            return;
        }
        end_ += static_cast<std::size_t>(n);
        next_ += static_cast<std::uint64_t>(n);
        last_ = buffer_[end_ - 1];
    }

    int fd_;
    std::uint64_t size_;
    char* buffer_;
    std::unique_ptr<char[]> owned_;
    // The buffer holds capacity_ + kPage bytes.
    std::size_t capacity_ = kSampleBytes, begin_ = 0, end_ = 0, sampleFrom_ = 0;
    std::uint64_t start_ = 0;  // file offset of the buffer's first byte
    std::uint64_t next_;       // file offset of the next byte to read
    bool ended_ = false, keep_ = false, tooLong_ = false;
    char last_ = 0;  // the last byte read
};

// The stars to make room for: the file's size over the mean length of the sampled lines, with a
// little to spare, so that the records are neither moved nor given much more room than used.
std::size_t countOf(std::string_view text, char c) {
    std::size_t n = 0;
    for (const char *p = text.data(), *e = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(e - p)))); ++p)
        ++n;
    return n;
}

std::size_t expectedStars(std::string_view sample, std::uint64_t size) {
    std::size_t ends = countOf(sample, '\n');
    if (ends == 0) ends = countOf(sample, '\r');
    if (sample.size() >= size) return ends + 16;
    if (ends == 0) return 16;
    const double lines =
        static_cast<double>(size) * static_cast<double>(ends) / static_cast<double>(sample.size());
    return static_cast<std::size_t>(lines * 1.01) + 16;
}

}  // namespace

bool isGcvsHeader(std::string_view firstLine) {
    return columns(firstLine, 76, 6) == "Min II";
}

namespace {

// The 5.1 separators (1-based columns) that close the fields before the spectral type and the
// spectral type itself; the reader takes nothing beyond column 155.
constexpr std::size_t kSeparators51[] = {8, 20, 41, 52, 62, 75, 88, 91, 104, 110, 131, 137, 155};
constexpr std::size_t kLastSeparator51 = 155;
constexpr std::size_t kLineLength51 = 236;
// A 5.1 file's header (one line, maybe a rule under it): its first star line comes within these.
constexpr int kHeaderLines51 = 4;

}  // namespace

bool isGcvs51StarLine(std::string_view line) {
    if (line.size() < kLastSeparator51) return false;
    for (std::size_t c : kSeparators51)
        if (line[c - 1] != '|') return false;
    return true;
}

namespace {

// A line that starts as a star does, with its constellation number; header lines do not.
bool startsWithNumber(std::string_view line) {
    const auto digit = [&](std::size_t i) { return line[i] >= '0' && line[i] <= '9'; };
    return line.size() >= 2 && digit(0) && digit(1);
}

// The first star line of a 5.1 file: its separators and a constellation number, which a header
// whose column titles stand between separators at the same columns does not have.
bool isFirst51StarLine(std::string_view line) {
    return isGcvs51StarLine(line) && startsWithNumber(line);
}

}  // namespace

// The star lines decide first: a 5.1 header whose column titles stand over the 5.1 fields may
// well hold "Min II" at columns 76-81 too, while no 2013 line has the 5.1 separators.
namespace {
// Reads the first lines and goes back to the start.
template <class Lines>
GcvsEdition editionOf(Lines& lines) {
    lines.keepFromStart(true);
    std::string_view line;
    bool any = false, header2013 = false, star51 = false;
    for (int i = 0; i < kHeaderLines51 && !star51 && lines.next(line); ++i) {
        if (i == 0) any = true, header2013 = isGcvsHeader(line);
        star51 = isFirst51StarLine(line);
    }
    lines.rewind(0);
    lines.keepFromStart(false);
    if (star51) return GcvsEdition::Gcvs51;
    return any && header2013 ? GcvsEdition::Gcvs2013 : GcvsEdition::Unknown;
}
}  // namespace

GcvsEdition gcvsEdition(std::string_view data) {
    TextLines lines(data);
    return editionOf(lines);
}

bool looksLikeGcvsFile(std::string_view data) {
    return gcvsEdition(data) != GcvsEdition::Unknown;
}

namespace {

// The constellation number at columns 1-2 (the window at column 1), kept within reach of the
// check that takes 1..88, as the record's reading does.
std::int32_t constellationOf(const column_window::Window& id) {
    return static_cast<std::int32_t>(std::clamp<double>(column_window::number<0, 2>(id), -1, 1000));
}

}  // namespace

std::optional<CrossReference> crossReferenceOf51(std::string_view line) {
    if (!isGcvs51StarLine(line)) return std::nullopt;
    // No position: columns 21-39 hold no digit.
    for (char c : columns(line, 21, 19))
        if (c >= '0' && c <= '9') return std::nullopt;
    // "=" in one of the fields after the position, then the designation: in the same field
    // ("= V Vel") or in the next one, as the identification flag and field have it ("=|V Vel").
    const std::size_t eq = line.find('=', 41);
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view rest = trimView(line.substr(eq + 1));
    if (!rest.empty() && rest.front() == '|') rest = trimView(rest.substr(1));
    rest = trimView(rest.substr(0, rest.find('|')));
    if (rest.empty()) return std::nullopt;
    const std::int64_t constel = readInt(columns(line, 1, 2));
    if (!Catalogue::knownConstellation(static_cast<std::int32_t>(constel))) return std::nullopt;
    CrossReference x;
    x.name = trim(columns(line, 9, 6));
    x.abbrev = kConstellationAbbrevs[static_cast<std::size_t>(constel - 1)];
    x.designation = std::string(rest);
    return x;
}

variable parseStarLine(std::string_view line) {
    variable v;
    readGcvs2013Line(line, v);
    return v;
}

variable parseStarLine51(std::string_view line) {
    variable v;
    readGcvs51Line(line, v);
    return v;
}

namespace {

// A line of blanks only, or empty; a star line's first column is seldom blank.
inline bool isBlankLine(std::string_view line) {
    return line.empty() || (isBlank(static_cast<unsigned char>(line[0])) && trimView(line).empty());
}

// One line of the stars' part into a store (the catalogue, or a piece read apart). A blank line
// (often the last of a file) holds no star and is not worth a message; a star past the store's
// capacity is left out.
template <class Store>
void take2013(std::string_view line, Store& store, bool full, LoadReport& rep) {
    if (isBlankLine(line)) return;
    if (full) {
        ++rep.overCapacity;
        return;
    }
    readGcvs2013Line(line, store.beginRecord());
    if (!store.commitRecord()) ++rep.badConstellation;
}

// A 5.1 line without its separators (cut short, a field shifted, a "|" missing) cannot be read
// and is left out; a cross-reference line is kept aside (crossReferenceOf51).
template <class Store>
void take51(std::string_view line, Store& store, bool full, LoadReport& rep) {
    if (isBlankLine(line)) return;
    if (!isGcvs51StarLine(line)) {
        ++rep.unreadable;
        return;
    }
    // A line with its right ascension's first digit gives a star (the separators are there).
    const bool positioned = line[20] >= '0' && line[20] <= '9';
    if (std::optional<CrossReference> x;
        !positioned && (x = crossReferenceOf51(line)).has_value()) {
        rep.crossReferences.push_back(std::move(*x));
        return;
    }
    if (full) {
        ++rep.overCapacity;
        return;
    }
    if (line.size() < kLineLength51) ++rep.cutLines;
    readGcvs51Line(line, store.beginRecord());
    if (!store.commitRecord()) ++rep.badConstellation;
}

// The bar: the 2013 one follows the lines read against the edition's 41000 stars; the 5.1 one
// follows the bytes read (the edition holds more stars than that). Each value once, in order.
int percent2013(std::uint64_t lines) {
    const int percent =
        static_cast<int>(std::lround(static_cast<float>(lines) * 100.0f / 41000.0f));
    return std::min(percent, 100);
}
int percent51(std::uint64_t offset, std::uint64_t size) {
    const double whole = static_cast<double>(std::max<std::uint64_t>(size, 1));
    return std::min(100, static_cast<int>(static_cast<double>(offset) * 100.0 / whole));
}

// Where the stars start, after the header lines; read2013 and read51 go on from there.
struct Start {
    LoadReport rep;
    std::uint64_t offset = 0;    // the first line after the header
    std::uint64_t firstEnd = 0;  // and the line after it
};

// Reads the header lines: in the 2013 layout line 1 is the header and line 2 a second one; in
// the 5.1 layout header lines come before the first star line (a damaged star line among them is
// counted). TooOld for an unknown layout.
template <class Lines>
Start readHeader(Lines& lines) {
    Start start;
    LoadReport& rep = start.rep;
    rep.edition = editionOf(lines);
    if (rep.edition == GcvsEdition::Unknown) {
        rep.status = LoadStatus::TooOld;
        return start;
    }
    rep.status = LoadStatus::Loaded;
    std::string_view line;
    if (rep.edition == GcvsEdition::Gcvs2013) {
        lines.next(line);
        lines.next(line);
    } else {
        for (int i = 0; i < kHeaderLines51; ++i) {
            const std::uint64_t at = lines.offset();
            if (!lines.next(line)) break;
            if (isFirst51StarLine(line)) {
                lines.rewind(at);
                break;
            }
            if (startsWithNumber(line)) ++rep.unreadable;
        }
    }
    start.offset = lines.offset();
    start.firstEnd = lines.next(line) ? lines.offset() : start.offset;
    lines.rewind(start.offset);
    return start;
}

// The stars' lines, one after the other, into the catalogue.
template <class Lines>
void readStars(Lines& lines, Catalogue& cat, LoadReport& rep, const ProgressFn& progress) {
    cat.reserve(expectedStars(lines.sample(), lines.size()));
    const bool is51 = rep.edition == GcvsEdition::Gcvs51;
    std::string_view line;
    std::uint64_t j = 0;
    int lastPercent = -1;
    while (lines.next(line)) {
        ++j;
        const bool full = cat.CatalogueCount() >= Catalogue::Capacity;
        if (is51)
            take51(line, cat, full, rep);
        else
            take2013(line, cat, full, rep);
        if (progress) {
            const int percent = is51 ? percent51(lines.offset(), lines.size()) : percent2013(j);
            if (percent != lastPercent) {
                lastPercent = percent;
                progress(percent);
            }
        }
    }
}

// A file with a line beyond kLongestCatalogueLine is no catalogue to read.
LoadReport refusedForLength(Catalogue& cat) {
    cat.clear();
    LoadReport rep;
    rep.status = LoadStatus::LineTooLong;
    return rep;
}

template <class Lines>
LoadReport parseLines(Lines& lines, Catalogue& cat, const ProgressFn& progress) {
    cat.clear();
    Start start = readHeader(lines);
    LoadReport& rep = start.rep;
    if (lines.tooLong()) return refusedForLength(cat);
    if (rep.status != LoadStatus::Loaded) return rep;
    readStars(lines, cat, rep, progress);
    rep.lastLineEnded = lines.lastLineEnded();
    if (lines.tooLong()) return refusedForLength(cat);
    cat.sortIndex();
    cat.CurrentStar = 1;
    rep.count = cat.CatalogueCount();
    cat.setCrossReferences(rep.crossReferences);
    return rep;
}

// Reading a whole catalogue in parts at once: the stars' lines are cut by bytes into one part per
// thread, each part holds the lines that start within it, and its thread reads them into a piece
// of its own, whose index it sorts; the pieces then join the catalogue in file order.

struct Part {
    std::uint64_t from = 0, to = 0;  // lines that start at offsets from..to-1
    std::size_t stars = 0;           // the records its lines give
    char* buffer = nullptr;          // kReadingBytes for its reading
    Catalogue::Piece piece;
    LoadReport counts;
    bool tooLong = false;  // a line beyond kLongestCatalogueLine stopped its reading
    std::atomic<std::uint64_t> lines{0}, bytes{0};  // read so far, for the bar
};

// Threads on stacks of one block allocated beforehand, so that starting them maps nothing: each
// change of the address space while other threads of the process run stops them all a moment.
class StackedThreads {
  public:
    // Room for the thread's own data too (a sanitizer's is large); untouched pages cost nothing.
    static constexpr std::size_t kStackBytes = 4 << 20;
    static constexpr std::size_t kPage = 4096;

    explicit StackedThreads(unsigned most)
        : stacks_(std::make_unique_for_overwrite<char[]>(most * kStackBytes + kPage)) {
        work_.reserve(most);
        threads_.reserve(most);
    }
    ~StackedThreads() { joinAll(); }
    StackedThreads(const StackedThreads&) = delete;
    StackedThreads& operator=(const StackedThreads&) = delete;

    // Runs fn on a thread of its own; false when the system gives none.
    bool start(std::function<void()> fn) {
        if (work_.size() == work_.capacity()) return false;
        const auto base =
            (reinterpret_cast<std::uintptr_t>(stacks_.get()) + kPage - 1) & ~(kPage - 1);
        void* stack = reinterpret_cast<void*>(base + work_.size() * kStackBytes);
        work_.push_back(std::move(fn));
        pthread_attr_t attr;
        pthread_t thread;
        bool ok = pthread_attr_init(&attr) == 0;
        ok = ok && pthread_attr_setstack(&attr, stack, kStackBytes) == 0 &&
             pthread_create(&thread, &attr, &StackedThreads::run, &work_.back()) == 0;
        pthread_attr_destroy(&attr);
        if (!ok) {
            work_.pop_back();
            return false;
        }
        threads_.push_back(thread);
        return true;
    }
    void joinAll() {
        for (pthread_t t : threads_) pthread_join(t, nullptr);
        threads_.clear();
    }

  private:
    static void* run(void* fn) {
        (*static_cast<std::function<void()>*>(fn))();
        return nullptr;
    }

    std::unique_ptr<char[]> stacks_;
    std::vector<std::function<void()>> work_;
    std::vector<pthread_t> threads_;
};

// Whether a line of the stars' part gives a record, as take2013 and take51 decide.
bool givesStar(std::string_view line, bool is51) {
    if (trimView(line).empty() || (is51 && !isGcvs51StarLine(line))) return false;
    if (is51 && crossReferenceOf51(line)) return false;
    char padded[16];
    const char* p = line.data();
    if (line.size() < sizeof padded) {
        std::memset(padded, ' ', sizeof padded);
        std::memcpy(padded, line.data(), line.size());
        p = padded;
    }
    const std::int32_t constel = constellationOf(column_window::window(p));
    return Catalogue::knownConstellation(constel);
}

// Calls take(line) for every line that starts within the part; false when a line too long
// stopped it.
template <class Take>
bool eachLineOf(int fd, std::uint64_t size, const Part& part, Take&& take) {
    // From the byte before the part, to find where its first line starts.
    FileLines lines(fd, size, part.from > 0 ? part.from - 1 : 0, part.buffer);
    std::string_view line;
    if (part.from > 0) lines.next(line);
    const std::uint64_t first = lines.offset();
    while (lines.offset() < part.to && lines.next(line)) take(line, lines.offset() - first);
    return !lines.tooLong();
}

void countPart(int fd, std::uint64_t size, bool is51, Part& part) {
    std::size_t stars = 0;
    part.tooLong = !eachLineOf(fd, size, part, [&](std::string_view line, std::uint64_t) {
        stars += givesStar(line, is51) ? 1 : 0;
    });
    part.stars = stars;
}

// Into the records its piece was started on.
void readPart(int fd, std::uint64_t size, bool is51, Part& part) {
    std::uint64_t n = 0, read = 0;
    eachLineOf(fd, size, part, [&](std::string_view line, std::uint64_t readNow) {
        if (is51)
            take51(line, part.piece, false, part.counts);
        else
            take2013(line, part.piece, false, part.counts);
        read = readNow;
        if ((++n & 255) == 0) {
            part.lines.store(n, std::memory_order_relaxed);
            part.bytes.store(read, std::memory_order_relaxed);
        }
    });
    part.lines.store(n, std::memory_order_relaxed);
    part.bytes.store(read, std::memory_order_relaxed);
    part.piece.sortIndex();
}

// The stars of a file read in `count` parts at once into the catalogue (emptied, with its header
// read): each part's thread counts the records its lines give, then fills them in place once
// every part knows where its records start. False, with the catalogue left empty, when they hold
// more stars than the store takes (whose lines left out the reading one after the other counts
// exactly), or when the file changed between the two readings.
bool readStarsInParts(int fd, std::uint64_t size, const Start& start, std::string_view sample,
                      unsigned count, Catalogue& cat, LoadReport& rep, const ProgressFn& progress) {
    const bool is51 = rep.edition == GcvsEdition::Gcvs51;
    const std::uint64_t bytes = size > start.offset ? size - start.offset : 0;
    std::vector<Part> parts(count);
    for (unsigned i = 0; i < count; ++i) {
        parts[i].from = start.offset + bytes * i / count;
        parts[i].to = start.offset + bytes * (i + 1) / count;
    }

    // Each part counts the records its lines give, waits for their place, reads, waits for the
    // plan of the index, merges its range of keys: part 0 on this thread, the others on threads
    // of their own. Every wait sleeps: a thread spinning while the others work would cost as
    // much processor time as the reading itself.
    std::latch counted(count), placed(1), planned(1), read(count);
    bool go = false;
    std::optional<Catalogue::Join> join;
    // What the threads use is allocated here: a thread that allocates nothing maps nothing.
    std::unique_ptr<char[]> buffers;
    char* const first = pageAligned(buffers, count * kReadingBytes);
    for (unsigned i = 0; i < count; ++i) parts[i].buffer = first + i * kReadingBytes;
    StackedThreads threads(count - 1);
    unsigned started = 1;
    for (; started < count; ++started) {
        const bool running = threads.start([&, i = started] {
            countPart(fd, size, is51, parts[i]);
            counted.count_down();
            placed.wait();
            if (go) readPart(fd, size, is51, parts[i]);
            read.count_down();
            planned.wait();
            if (join) join->mergeRange(i);
        });
        if (!running) break;
    }
    // No more threads to be had: the file is read one line after the other instead.
    if (started < count) {
        counted.count_down(count - started);
        read.count_down(count - started);
    }
    // The records' room is made meanwhile.
    if (started == count) cat.resize(expectedStars(sample, size));
    countPart(fd, size, is51, parts[0]);
    counted.arrive_and_wait();
    std::size_t total = 0;
    bool tooLong = false;
    for (const Part& part : parts) {
        total += part.stars;
        tooLong = tooLong || part.tooLong;
    }
    if (started == count && tooLong) rep.status = LoadStatus::LineTooLong;
    go = started == count && !tooLong && total <= static_cast<std::size_t>(Catalogue::Capacity);
    if (go) {
        cat.resize(total);
        std::size_t first = 0;
        for (Part& part : parts) {
            part.piece.start(cat, first, part.stars);
            first += part.stars;
        }
    }
    placed.count_down();
    if (go) readPart(fd, size, is51, parts[0]);

    // The bar goes through every value a reading line by line would show, from the first one.
    int shown = -1;
    const auto show = [&] {
        if (!progress || !go) return;
        std::uint64_t lines = 0, at = start.offset;
        for (const Part& part : parts) {
            lines += part.lines.load(std::memory_order_relaxed);
            at += part.bytes.load(std::memory_order_relaxed);
        }
        if (lines == 0) return;
        const int now = is51 ? percent51(at, size) : percent2013(lines);
        if (shown < 0) shown = (is51 ? percent51(start.firstEnd, size) : percent2013(1)) - 1;
        while (shown < now) progress(++shown);
    };
    show();
    read.arrive_and_wait();
    for (const Part& part : parts)
        if (part.piece.overflowed() ||
            static_cast<std::size_t>(part.piece.CatalogueCount()) != part.stars)
            go = false;
    if (go) {
        std::vector<Catalogue::Piece*> pieces;
        for (Part& part : parts) {
            pieces.push_back(&part.piece);
            rep.badConstellation += part.counts.badConstellation;
            rep.unreadable += part.counts.unreadable;
            for (CrossReference& x : part.counts.crossReferences)
                rep.crossReferences.push_back(std::move(x));
            rep.cutLines += part.counts.cutLines;
        }
        join.emplace(cat, std::move(pieces), total, count);
    }
    planned.count_down();
    if (join) join->mergeRange(0);
    threads.joinAll();
    if (!go) {
        cat.clear();
        return false;
    }
    join->finish();
    show();
    return true;
}

}  // namespace

LoadReport parseGcvs(std::string_view data, Catalogue& cat, const ProgressFn& progress) {
    TextLines lines(data);
    return parseLines(lines, cat, progress);
}

CatalogueFileCheck checkCatalogueFile(std::string_view data, int starsInUse) {
    CatalogueFileCheck c;
    Catalogue scratch;
    const LoadReport rep = parseGcvs(data, scratch);
    c.edition = rep.edition;
    if (rep.status != LoadStatus::Loaded) return c;
    c.stars = rep.count;
    c.leftOut = rep.badConstellation + rep.overCapacity + rep.unreadable;
    c.ended = rep.lastLineEnded;
    if (c.leftOut > 0 || rep.cutLines > 0 || !c.ended)
        c.verdict = CatalogueFileVerdict::Incomplete;
    else if (c.stars < std::max(1, starsInUse))
        c.verdict = CatalogueFileVerdict::FewerStars;
    else
        c.verdict = CatalogueFileVerdict::Whole;
    return c;
}

std::string unusableCatalogueMessage(const LoadReport& rep, bool french) {
    const char* advice = french ? " Veuillez le récupérer et/ou configurer le chemin d'accès "
                                  "(Fichier/Configurer)"
                                : " You have to download it and/or configure the path "
                                  "(File/Configure)";
    if (rep.status == LoadStatus::LineTooLong)
        return (french ? "Base GCVS illisible : une ligne dépasse " +
                             std::to_string(kLongestCatalogueLine) + " caractères."
                       : "GCVS datafile unreadable: a line is longer than " +
                             std::to_string(kLongestCatalogueLine) + " characters.") +
               advice;
    if (rep.status == LoadStatus::Loaded && rep.count == 0)
        return std::string(french ? "Base GCVS vide : aucune variable lue."
                                  : "GCVS datafile empty: no variable star read.") +
               advice;
    return {};
}

std::string leftOutMessage(const LoadReport& rep, bool french) {
    const int left = rep.badConstellation + rep.overCapacity + rep.unreadable;
    if (left == 0) return {};
    const bool one = left == 1;
    std::string text = std::to_string(left);
    if (french)
        text += one ? " ligne du catalogue a été ignorée" : " lignes du catalogue ont été ignorées";
    else
        text += one ? " catalogue line was left out" : " catalogue lines were left out";
    if (rep.unreadable > 0)
        text += french ? " (ligne incomplète ou illisible, " : " (line cut short or unreadable, ";
    else
        text += " (";
    text += french ? "numéro de constellation hors de 1..88 ou plus de 100000 étoiles)."
                   : "constellation number outside 1..88 or more than 100000 stars).";
    return text;
}

LoadReport loadGcvs(const std::string& path, Catalogue& cat, const ProgressFn& progress) {
    return loadGcvs(path, cat, progress, 0);
}

LoadReport loadGcvs(const std::string& path, Catalogue& cat, const ProgressFn& progress,
                    unsigned parts) {
    // Only a regular file, as readFile says: a directory has no bytes to give, a FIFO would
    // hold the start-up for ever and a device such as /dev/zero never ends.
    cat.clear();
    const int fd = isRegularFile(path) ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) return LoadReport{};
    struct stat st {};
    const std::uint64_t size =
        ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    FileLines lines(fd, size);
    Start start = readHeader(lines);
    LoadReport& rep = start.rep;
    if (lines.tooLong()) rep = refusedForLength(cat);
    if (rep.status == LoadStatus::Loaded) {
        if (parts == 0) parts = 1;
        if (parts <= 1 ||
            !readStarsInParts(fd, size, start, lines.sample(), parts, cat, rep, progress)) {
            // One after the other; so is a catalogue over the store's capacity read again.
            if (parts > 1 && rep.status == LoadStatus::Loaded)
                lines = FileLines(fd, size, start.offset);
            if (rep.status == LoadStatus::Loaded) readStars(lines, cat, rep, progress);
            if (lines.tooLong()) rep = refusedForLength(cat);
            cat.sortIndex();
        }
    }
    if (rep.status == LoadStatus::LineTooLong) {
        ::close(fd);
        return refusedForLength(cat);
    }
    if (rep.status == LoadStatus::Loaded) {
        if (parts > 1) {
            // The file's last byte, which a reading of parts may not have read last.
            char last = 0;
            rep.lastLineEnded = size > 0 &&
                                ::pread(fd, &last, 1, static_cast<off_t>(size - 1)) == 1 &&
                                (last == '\n' || last == '\r');
        } else {
            rep.lastLineEnded = lines.lastLineEnded();
        }
        cat.CurrentStar = 1;
        rep.count = cat.CatalogueCount();
        cat.setCrossReferences(rep.crossReferences);
    }
    ::close(fd);
    return rep;
}

}  // namespace taliven
