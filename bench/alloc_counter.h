// alloc_counter: the benchmarks' heap-allocation count. Including this header replaces the global
// operator new and delete of the whole executable with malloc/free versions that count every
// allocation, so a benchmark can read HeapAllocations() before and after its frames (the goal in
// steady state is none).
//
// Every form is replaced (plain, array, nothrow, aligned) so that no allocation path escapes the
// count. Replacement allocation functions may not be inline, so include this header from exactly
// one source file of an executable: each benchmark is a single file.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace dd_bench {
inline std::atomic<long long> g_heapAllocations{0};

// Allocations made through operator new since the program started.
inline long long HeapAllocations() {
    return g_heapAllocations.load(std::memory_order_relaxed);
}
}  // namespace dd_bench

// The replacements below pair malloc with free; g++ cannot see that they are a matched pair, and
// it may say so wherever they are inlined, so the warning stays off for the including file.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    dd_bench::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    dd_bench::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
    dd_bench::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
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
