// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/vsx_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "catalogue/astro.h"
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

StarMarks::Limit limitOf(std::string_view mark, bool meanCycle) {
    if (mark.find('<') != std::string_view::npos) return StarMarks::Less;
    if (mark.find('>') != std::string_view::npos) return StarMarks::Greater;
    if (meanCycle && mark.find('(') != std::string_view::npos) return StarMarks::MeanCycle;
    return StarMarks::None;
}

// The nearest whole number (half away from zero) of a value well within the int32 range.
inline std::int32_t roundToInt(double x) {
    return x >= 0 ? static_cast<std::int32_t>(x + 0.5) : -static_cast<std::int32_t>(0.5 - x);
}

// What a block's lines give: its stars in a store of their own (texts interned apart).
struct Part {
    CompactStore stars;
    std::size_t leftOut = 0, unreadable = 0;
};

class LineReader {
  public:
    LineReader(ColumnTable columns) : columns_(columns), finder_(ConstellationFinder::standard()) {
        for (const Column& c : columns) {
            if (c.field == Field::RaDegrees) degrees_ = true;
            if (c.field == Field::Constellation) numbered_ = true;
        }
    }

    void read(std::string_view bytes, Part& part) const {
        part.stars.clear();
        reserve(part.stars, bytes.size() / 100 + 16);
        LineFields f;
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        // Files of LF ends (the CDS's) go line by line on LF alone; a CR anywhere (CR LF or CR
        // ends) takes the general way.
        const bool lfOnly = std::memchr(p, '\r', bytes.size()) == nullptr;
        while (p < end) {
            const char* nl =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!nl) nl = end;
            if (lfOnly) {
                line(std::string_view(p, static_cast<std::size_t>(nl - p)), f, part);
                p = nl + 1;
                continue;
            }
            // Within it, lines that end with CR alone.
            for (;;) {
                const char* cr = static_cast<const char*>(
                    std::memchr(p, '\r', static_cast<std::size_t>(nl - p)));
                const char* stop = cr ? cr : nl;
                line(std::string_view(p, static_cast<std::size_t>(stop - p)), f, part);
                p = stop + 1;
                if (!cr || p >= nl) break;
            }
            p = nl + 1;
        }
    }

  private:
    static void reserve(CompactStore& s, std::size_t n) {
        s.oid.reserve(n), s.ra.reserve(n), s.dec.reserve(n), s.max.reserve(n), s.min.reserve(n);
        s.marks.reserve(n), s.maxBand.reserve(n), s.minBand.reserve(n), s.typeId.reserve(n);
        s.epoch.reserve(n), s.period.reserve(n), s.periodNote.reserve(n);
        s.constellation.reserve(n), s.nameStart.reserve(n + 1), s.names.reserve(n * 24);
    }

    static std::int32_t magnitude(const LineFields& f, Field field, std::size_t& unreadable) {
        const auto state = f.stateOf(field);
        if (state == LineFields::State::Unreadable) ++unreadable;
        if (state != LineFields::State::Given) return kNoMagnitude;
        const double v = f.number(field);
        if (!(std::fabs(v) < 1e6)) {
            ++unreadable;
            return kNoMagnitude;
        }
        return roundToInt(v * 1000);
    }

    // Passbands and notes are a few dozen texts: a file of more than 65535 keeps the others
    // blank.
    static std::uint16_t shortId(TextTable& table, std::string_view text, std::size_t& unreadable) {
        const std::uint32_t id = table.id(text);
        if (id <= 65535) return static_cast<std::uint16_t>(id);
        ++unreadable;
        return 0;
    }

    static double positive(const LineFields& f, Field field, std::size_t& unreadable) {
        if (f.stateOf(field) == LineFields::State::Unreadable) ++unreadable;
        const double v = f.number(field);
        return std::isfinite(v) ? v : 0.0;
    }

    void line(std::string_view text, LineFields& f, Part& part) const {
        if (trimView(text).empty()) return;
        readLine(columns_, text, f);
        double ra, dec;
        if (degrees_) {
            if (!f.given(Field::RaDegrees) || !f.given(Field::DecDegrees)) {
                ++part.leftOut;
                return;
            }
            ra = f.number(Field::RaDegrees);
            dec = f.number(Field::DecDegrees);
        } else {
            const variable v = gcvsRecord(f);
            ra = v.RA * 15.0;
            dec = v.Dec;
        }
        if (!(ra >= 0 && ra <= 360 && dec >= -90 && dec <= 90)) {
            ++part.leftOut;
            return;
        }
        CompactStore& s = part.stars;
        std::size_t& bad = part.unreadable;
        std::int32_t raUnits = roundToInt(ra / kPositionUnit);
        if (raUnits >= 36000000) raUnits -= 36000000;
        const std::int32_t decUnits = roundToInt(dec / kPositionUnit);
        int constellation = 0;
        if (numbered_) {
            const double n = f.number(Field::Constellation);
            if (n >= 1 && n <= 88) constellation = static_cast<int>(n);
        }
        if (constellation == 0)
            constellation = finder_.at({raUnits * kPositionUnit, decUnits * kPositionUnit});

        const double id = positive(f, Field::Identifier, bad);
        s.oid.push_back(id >= 0 && id < 4294967296.0 ? static_cast<std::uint32_t>(id) : 0);
        s.ra.push_back(raUnits);
        s.dec.push_back(decUnits);
        s.max.push_back(magnitude(f, Field::Max, bad));
        s.min.push_back(magnitude(f, Field::Min, bad));

        std::uint16_t marks = 0;
        if (f.given(Field::Variability)) {
            const double v = f.number(Field::Variability);
            if (v == 1 || v == 2 || v == 3)
                marks |= static_cast<std::uint16_t>(v);
            else if (v != 0)
                ++bad;
        } else if (f.stateOf(Field::Variability) == LineFields::State::Unreadable) {
            ++bad;
        }
        marks |= static_cast<std::uint16_t>(limitOf(f[Field::MaxLimit], false)
                                            << StarMarks::kMaxLimitShift);
        if (f.marked(Field::MaxUncertain, ':')) marks |= StarMarks::kMaxUncertain;
        if (f.marked(Field::MinAmplitude, '(')) marks |= StarMarks::kMinAmplitude;
        marks |= static_cast<std::uint16_t>(limitOf(f[Field::MinLimit], false)
                                            << StarMarks::kMinLimitShift);
        if (f.marked(Field::MinUncertain, ':')) marks |= StarMarks::kMinUncertain;
        if (f.marked(Field::EpochUncertain, ':')) marks |= StarMarks::kEpochUncertain;
        marks |= static_cast<std::uint16_t>(limitOf(f[Field::PeriodLimit], true)
                                            << StarMarks::kPeriodLimitShift);
        s.marks.push_back(marks);

        s.maxBand.push_back(shortId(s.bands, f[Field::MaxBand], bad));
        s.minBand.push_back(shortId(s.bands, f[Field::MinBand], bad));
        s.typeId.push_back(s.types.id(f[Field::Type]));
        double epoch = positive(f, Field::Epoch, bad);
        if (epoch != 0 && !(f.flags[static_cast<std::size_t>(Field::Epoch)] & kFullJulianDay))
            epoch += 2400000.0;
        s.epoch.push_back(epoch);
        s.period.push_back(positive(f, Field::Period, bad));
        s.periodNote.push_back(shortId(s.notes, f[Field::PeriodNote], bad));
        s.constellation.push_back(static_cast<std::uint8_t>(constellation));
        s.names.append(f[Field::Name]);
        s.nameStart.push_back(static_cast<std::uint32_t>(s.names.size()));
    }

    ColumnTable columns_;
    const ConstellationFinder& finder_;
    bool degrees_ = false, numbered_ = false;
};

}  // namespace

namespace {

// Reads a source's lines in blocks: this thread reads (or inflates) the blocks one after the
// other, while `threads` - 1 others read their lines into parts; with one thread, this one does
// both in turn. Waits sleep on condition variables.
class Pipeline {
  public:
    // Blocks of about `blockBytes` (for a small text, a small block).
    Pipeline(ColumnTable columns, unsigned threads, std::size_t blockBytes)
        : reader_(columns),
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
            submit(std::move(cur));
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

    std::deque<Part>& parts() { return parts_; }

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

    void submit(Block b) {
        std::pair<std::size_t, Block> job;
        {
            std::lock_guard lock(mutex_);
            const std::size_t seq = parts_.size();
            parts_.emplace_back();
            if (threads_ <= 1) {
                job = {seq, std::move(b)};
            } else {
                queue_.push_back({seq, std::move(b)});
                work_.notify_one();
                // Blocks wait while every helper is busy (a plain file reads much faster than
                // it parses): this thread parses one of them too.
                if (queue_.size() < 2) return;
                job = std::move(queue_.front());
                queue_.erase(queue_.begin());
            }
        }
        parse(job.first, job.second);
        giveBack(std::move(job.second));
    }

    void parse(std::size_t seq, const Block& b) {
        Part part;
        reader_.read(std::string_view(b.bytes.get(), b.size), part);
        std::lock_guard lock(mutex_);
        parts_[seq] = std::move(part);
    }

    void giveBack(Block b) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(std::move(b));
        }
        freed_.notify_one();
    }

    void work() {
        for (;;) {
            std::pair<std::size_t, Block> job;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return !queue_.empty() || done_; });
                if (queue_.empty()) return;
                job = std::move(queue_.front());
                queue_.erase(queue_.begin());
            }
            parse(job.first, job.second);
            giveBack(std::move(job.second));
        }
    }

    LineReader reader_;
    unsigned threads_;
    std::size_t blockBytes_;
    std::mutex mutex_;
    std::condition_variable work_, freed_;
    std::vector<Block> free_;
    std::vector<std::pair<std::size_t, Block>> queue_;
    std::deque<Part> parts_;  // never moved while parsed into
    bool done_ = false;
};

// Passbands and notes beyond 65535 texts stay blank (as in a part).
std::uint16_t shortId(std::uint32_t id) {
    return id <= 65535 ? static_cast<std::uint16_t>(id) : 0;
}

// The parts, in file order, into one store: their interned texts renumbered, their columns
// copied at their place (one part a thread at a time), each part freed when copied.
void join(std::deque<Part>& parts, CompactStore& store, unsigned threads, VsxReport& rep) {
    std::vector<std::size_t> first(parts.size() + 1, 0), firstByte(parts.size() + 1, 0);
    std::vector<std::vector<std::uint32_t>> types(parts.size()), bands(parts.size()),
        notes(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const CompactStore& s = parts[p].stars;
        first[p + 1] = first[p] + s.size();
        firstByte[p + 1] = firstByte[p] + s.names.size();
        rep.leftOut += parts[p].leftOut;
        rep.unreadableFields += parts[p].unreadable;
        const auto renumber = [](const TextTable& from, TextTable& into,
                                 std::vector<std::uint32_t>& map) {
            map.resize(from.size());
            for (std::uint32_t i = 0; i < from.size(); ++i) map[i] = into.id(from.text(i));
        };
        renumber(s.types, store.types, types[p]);
        renumber(s.bands, store.bands, bands[p]);
        renumber(s.notes, store.notes, notes[p]);
    }
    const std::size_t n = first.back();
    // Each column's entries are written once below, by the thread of their part.
    const auto sized = [n](auto& v, std::size_t extra = 0) {
        using V = std::remove_reference_t<decltype(v)>;
        V fresh;
        fresh.reserve(n + extra);
        fresh.resize(n + extra);
        v.swap(fresh);
    };
    sized(store.oid), sized(store.ra), sized(store.dec), sized(store.max), sized(store.min);
    sized(store.marks), sized(store.maxBand), sized(store.minBand), sized(store.typeId);
    sized(store.epoch), sized(store.period), sized(store.periodNote), sized(store.constellation);
    sized(store.nameStart, 1);
    store.nameStart[0] = 0;
    store.names.resize(firstByte.back());
    std::atomic<std::size_t> nextPart{0};
    runParts(threadsFor(threads), [&](unsigned) {
        for (std::size_t p; (p = nextPart.fetch_add(1)) < parts.size();) {
            CompactStore& s = parts[p].stars;
            const std::size_t at = first[p], count = s.size();
            const auto copy = [&](const auto& from, auto& into) {
                std::copy(from.begin(), from.end(), into.begin() + static_cast<std::ptrdiff_t>(at));
            };
            copy(s.oid, store.oid), copy(s.ra, store.ra), copy(s.dec, store.dec);
            copy(s.max, store.max), copy(s.min, store.min), copy(s.marks, store.marks);
            copy(s.epoch, store.epoch), copy(s.period, store.period);
            copy(s.constellation, store.constellation);
            for (std::size_t i = 0; i < count; ++i) {
                store.typeId[at + i] = types[p][s.typeId[i]];
                store.maxBand[at + i] = shortId(bands[p][s.maxBand[i]]);
                store.minBand[at + i] = shortId(bands[p][s.minBand[i]]);
                store.periodNote[at + i] = shortId(notes[p][s.periodNote[i]]);
                store.nameStart[at + i + 1] =
                    static_cast<std::uint32_t>(firstByte[p] + s.nameStart[i + 1]);
            }
            std::copy(s.names.begin(), s.names.end(),
                      store.names.begin() + static_cast<std::ptrdiff_t>(firstByte[p]));
            s = CompactStore();
        }
    });
}

VsxReport readSource(Source& raw, bool compressed, std::uint64_t size, CompactStore& store,
                     unsigned threads, ColumnTable columns, const VsxProgress& progress) {
    VsxReport rep;
    rep.compressed = compressed;
    store.clear();
    threads = threadsFor(threads);
    std::optional<GzipSource> gzip;
    if (compressed) gzip.emplace(raw);
    Source& source = compressed ? static_cast<Source&>(*gzip) : raw;
    // A compressed catalogue inflates to about five times its size.
    Pipeline pipeline(columns, threads,
                      static_cast<std::size_t>(
                          std::min<std::uint64_t>(size * (compressed ? 5 : 1) + 1, kBlockBytes)));
    if (!pipeline.run(source, raw, size, progress, rep.lastLineEnded)) {
        rep.status = VsxReport::Status::Damaged;
        rep.error = source.error;
        return rep;
    }
    join(pipeline.parts(), store, threads, rep);
    store.buildIndexes(threads);
    rep.stars = store.size();
    rep.status = VsxReport::Status::Loaded;
    return rep;
}

}  // namespace

VsxReport parseVsx(std::string_view bytes, CompactStore& store, unsigned threads,
                   ColumnTable columns) {
    MemorySource source(bytes);
    return readSource(source, isGzip(bytes), bytes.size(), store, threads, columns, {});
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
    FileSource source(fd);
    VsxReport rep = readSource(source, compressed, size, store, threads, columns, progress);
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
