// SPDX-License-Identifier: GPL-3.0-or-later
// Work shared among a few threads that each take a part and are joined at the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace taliven {

// The threads to use: `asked`, or one a processor when 0, at most `most`; at least 1.
inline unsigned threadsFor(unsigned asked, unsigned most = 8) {
    if (asked == 0) asked = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(asked, 1u, most);
}

// f(t) for t = 0..count-1, the last on the calling thread; returns when every one has.
template <class F>
void runParts(unsigned count, F&& f) {
    std::vector<std::jthread> others;
    others.reserve(count > 0 ? count - 1 : 0);
    for (unsigned t = 0; t + 1 < count; ++t) others.emplace_back([&f, t] { f(t); });
    if (count > 0) f(count - 1);
}

// Part t of `parts` equal parts of 0..n-1: its first index.
inline std::size_t partStart(std::size_t n, unsigned t, unsigned parts) {
    return static_cast<std::size_t>(static_cast<unsigned __int128>(n) * t / parts);
}

// Sorts 64-bit keys with `threads` threads: the keys are cut by splitters taken from a sample
// into one bucket a thread, which each thread then sorts. `scratch` is room for a copy.
// The keys end in `keys` or in `scratch`: the one returned.
std::uint64_t* parallelSort(std::uint64_t* keys, std::uint64_t* scratch, std::size_t n,
                            unsigned threads);

// Sorts 64-bit keys by their bits from `lowBit` up, stably (keys alike there keep their order),
// with `threads` threads: a radix sort, the leading bits' pass counted then scattered by every
// thread over its own share of the keys, then the runs of each leading digit sorted within the
// cache, shared among the threads. As parallelSort, the keys end in the one returned.
std::uint64_t* parallelRadixSort(std::uint64_t* keys, std::uint64_t* scratch, std::size_t n,
                                 int lowBit, unsigned threads);

}  // namespace taliven
