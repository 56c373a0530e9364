#pragma once
// A hash index from 64-bit keys to 32-bit numbers, open addressing with linear probing: the
// engine's grouping table. Much faster than a node-based map for the millions of look-ups of one
// pivot, and compact enough to keep for the look-ups of painting.
#include "platform/pivot/ColumnArray.h"

#include <cstddef>
#include <cstdint>

namespace orvo::pivot {

using std::size_t;

class FlatIndex {
public:
    static constexpr uint64_t kEmpty = ~uint64_t(0);  // never a key: keys pack two 31-bit numbers

    explicit FlatIndex(size_t expected = 16) { rehash(capacityFor(expected)); }

    static uint64_t pack(uint32_t high, uint32_t low) { return (uint64_t(high) << 32) | low; }

    // The number stored for key, or -1.
    int32_t find(uint64_t key) const {
        size_t i = slot(key);
        while (true) {
            const uint64_t k = m_keys[i];
            if (k == key)
                return m_values[i];
            if (k == kEmpty)
                return -1;
            i = (i + 1) & m_mask;
        }
    }

    // The number stored for key; when absent, stores `value` and returns it with *inserted set.
    int32_t findOrInsert(uint64_t key, int32_t value, bool* inserted) {
        if ((m_size + 1) * 4 > m_keys.size() * 3)
            rehash(m_keys.size() * 2);
        size_t i = slot(key);
        while (true) {
            const uint64_t k = m_keys[i];
            if (k == key) {
                *inserted = false;
                return m_values[i];
            }
            if (k == kEmpty) {
                m_keys[i] = key;
                m_values[i] = value;
                ++m_size;
                *inserted = true;
                return value;
            }
            i = (i + 1) & m_mask;
        }
    }

    size_t size() const { return m_size; }
    size_t bytes() const {
        return m_keys.capacity() * sizeof(uint64_t) + m_values.capacity() * sizeof(int32_t);
    }

private:
    static size_t capacityFor(size_t n) {
        size_t c = 16;
        while (c * 3 < n * 4)
            c *= 2;
        return c;
    }
    size_t slot(uint64_t key) const {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return size_t(key) & m_mask;
    }
    void rehash(size_t capacity) {
        LargeVector<uint64_t> keys(capacity, kEmpty);
        LargeVector<int32_t> values(capacity, -1);
        keys.swap(m_keys);
        values.swap(m_values);
        m_mask = capacity - 1;
        m_size = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != kEmpty) {
                size_t j = slot(keys[i]);
                while (m_keys[j] != kEmpty)
                    j = (j + 1) & m_mask;
                m_keys[j] = keys[i];
                m_values[j] = values[i];
                ++m_size;
            }
        }
    }

    LargeVector<uint64_t> m_keys;
    LargeVector<int32_t> m_values;
    size_t m_mask = 0;
    size_t m_size = 0;
};

}  // namespace orvo::pivot
