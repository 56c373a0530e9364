#pragma once
// One value per row of a column (member numbers, numbers, a row's place in the pivot), grown as
// the rows are read without knowing how many will come. Its memory is a mapping of its own that
// grows by moving the pages it has (mremap) instead of copying them into a second array: growing
// costs neither a copy of what was read nor, for the time of the copy, the memory twice. A large
// array asks for the system's large pages: taking memory page by page cost more than reading the
// rows (a page fault for every 4 KB, tens of microseconds each on a virtual machine).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvo::pivot {

// Large blocks (2 MB and more) in the system's large pages, smaller ones from the heap: for the
// vectors of a pivot that grow with its rows and cells.
template <class T>
struct LargePageAllocator {
    using value_type = T;
    static constexpr size_t kLargePage = size_t(2) << 20;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n * sizeof(T) < kLargePage)
            return std::allocator<T>().allocate(n);
        const size_t bytes = rounded(n);
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        madvise(p, bytes, MADV_HUGEPAGE);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) {
        if (n * sizeof(T) < kLargePage)
            std::allocator<T>().deallocate(p, n);
        else
            munmap(p, rounded(n));
    }
    friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }

private:
    static size_t rounded(size_t n) { return (n * sizeof(T) + kLargePage - 1) / kLargePage * kLargePage; }
};

template <class T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;

template <class T>
class ColumnArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    ColumnArray() = default;
    ~ColumnArray() { release(); }
    ColumnArray(const ColumnArray&) = delete;
    ColumnArray& operator=(const ColumnArray&) = delete;
    ColumnArray(ColumnArray&& other) noexcept { take(other); }
    ColumnArray& operator=(ColumnArray&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_bytes / sizeof(T); }
    bool empty() const { return m_size == 0; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }

    void push_back(T value) {
        if (m_size == capacity())
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void reserve(size_t n) {
        if (n > capacity())
            reallocate(n);
    }
    // n copies of value in place of what it held.
    void assign(size_t n, T value) {
        reserve(n);
        std::fill_n(m_data, n, value);
        m_size = n;
    }

private:
    static constexpr size_t kLargePage = size_t(2) << 20;

    void grow(size_t atLeast) { reallocate(std::max(atLeast, capacity() * 2)); }
    void reallocate(size_t n) {
        static const size_t page = size_t(sysconf(_SC_PAGESIZE));
        // Large arrays in whole large pages, so that the last one is not left to small pages.
        const size_t unit = n * sizeof(T) >= kLargePage ? kLargePage : page;
        const size_t bytes = (std::max<size_t>(n * sizeof(T), 1) + unit - 1) / unit * unit;
        void* p = m_data ? mremap(m_data, m_bytes, bytes, MREMAP_MAYMOVE)
                         : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        if (unit == kLargePage)
            madvise(p, bytes, MADV_HUGEPAGE);  // a hint: without large pages it works page by page
        m_data = static_cast<T*>(p);
        m_bytes = bytes;
    }
    void release() {
        if (m_data)
            munmap(m_data, m_bytes);
        m_data = nullptr;
        m_bytes = m_size = 0;
    }
    void take(ColumnArray& other) {
        m_data = std::exchange(other.m_data, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_size = std::exchange(other.m_size, 0);
    }

    T* m_data = nullptr;
    size_t m_bytes = 0;
    size_t m_size = 0;
};

}  // namespace orvo::pivot
