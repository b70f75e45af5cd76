// alloc_counter: the benchmarks' heap-allocation count. Including this header replaces the global
// operator new and delete of the whole executable with malloc/free versions that count every
// allocation, so a benchmark can read HeapAllocations() before and after its frames (the goal in
// steady state is none).
//
// Every form is replaced (plain, array, nothrow, aligned) so that no allocation path escapes the
// count. Replacement allocation functions may not be inline, so include this header from exactly
// one source file of an executable: each benchmark is a single file.
#pragma once

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace dd_bench {
inline std::atomic<long long> g_heapAllocations{0};

// Allocations made through operator new since the program started.
inline long long HeapAllocations() {
    return g_heapAllocations.load(std::memory_order_relaxed);
}

// Where the allocations come from. With DD_ALLOC_TRACE set in the environment, each allocation made
// while a benchmark has tracing switched on has its call stack recorded (in fixed tables: the
// recorder itself never allocates), and the most frequent stacks are printed to stderr at exit as
// "binary(+offset)" frames, for addr2line -f -C -i -e <binary>. Unset, tracing costs one test.
class AllocTrace {
public:
    static constexpr int kDepth = 14;
    static constexpr int kStacks = 4096;

    static AllocTrace& Get() {
        static AllocTrace trace;
        return trace;
    }
    // Switched on and off around the frames being looked at; ignored unless DD_ALLOC_TRACE is set.
    void Record(bool on) { recording_.store(on && enabled_, std::memory_order_relaxed); }

    void Note() {
        if (!recording_.load(std::memory_order_relaxed) || inside_) return;
        inside_ = true;
        void* frames[kDepth + 2];
        const int n = backtrace(frames, kDepth + 2);
        // The first two frames are this function and operator new.
        const int depth = std::max(0, n - 2);
        unsigned long long h = 1469598103934665603ull;
        for (int i = 0; i < depth; ++i) h = (h ^ reinterpret_cast<unsigned long long>(frames[i + 2])) * 1099511628211ull;
        for (int probe = 0; probe < kStacks; ++probe) {
            Stack& s = stacks_[(h + static_cast<unsigned long long>(probe)) % kStacks];
            if (s.count == 0) {
                s.hash = h;
                s.depth = depth;
                std::memcpy(s.frames, frames + 2, sizeof(void*) * static_cast<size_t>(depth));
            }
            if (s.hash == h) {
                ++s.count;
                break;
            }
        }
        inside_ = false;
    }

    ~AllocTrace() {
        if (!enabled_) return;
        recording_ = false;
        Stack* order[kStacks];
        int used = 0;
        for (Stack& s : stacks_)
            if (s.count) order[used++] = &s;
        std::sort(order, order + used, [](const Stack* a, const Stack* b) { return a->count > b->count; });
        const int shown = std::min(used, 400);
        for (int i = 0; i < shown; ++i) {
            std::fprintf(stderr, "--- %lld allocations from:\n", order[i]->count);
            std::fflush(stderr);
            backtrace_symbols_fd(order[i]->frames, order[i]->depth, STDERR_FILENO);
        }
    }

private:
    struct Stack {
        unsigned long long hash = 0;
        long long count = 0;
        int depth = 0;
        void* frames[kDepth];
    };
    AllocTrace() : enabled_(std::getenv("DD_ALLOC_TRACE") != nullptr) {
        void* warm[1];
        backtrace(warm, 1);  // loads the unwinder now, not inside an allocation
    }
    const bool enabled_;
    std::atomic<bool> recording_{false};
    static inline thread_local bool inside_ = false;
    Stack stacks_[kStacks];
};
}  // namespace dd_bench

// The replacements below pair malloc with free; g++ cannot see that they are a matched pair, and
// it may say so wherever they are inlined, so the warning stays off for the including file.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    dd_bench::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    dd_bench::AllocTrace::Get().Note();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    dd_bench::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    dd_bench::AllocTrace::Get().Note();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
    dd_bench::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    dd_bench::AllocTrace::Get().Note();
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a whole number of alignments.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return operator new(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    return operator new(size, align, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
