// Growable arrays grown linearly by their step; the block only shrinks when it is freed.
#include "support/grow_array.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/err.h"

namespace {

// The bytes of n elements; 0 when they would not fit in memory at all.
std::size_t BlockSize(std::int64_t n, int element_size) {
    if (n <= 0 || element_size <= 0) return 0;
    if (n > INT32_MAX || static_cast<std::uint64_t>(n) > PTRDIFF_MAX / static_cast<std::uint64_t>(element_size))
        return 0;
    return static_cast<std::size_t>(n) * static_cast<std::size_t>(element_size);
}

// Makes room for one more element; false when the block cannot grow (the array is unchanged).
bool Reserve(std::int32_t count, std::int32_t* capacity, std::int32_t grow, void** data, int element_size) {
    if (count < *capacity && *data) return true;
    const std::int32_t step = grow > 0 ? grow : 1;  // a step of 0 would never make room
    const std::int64_t wanted = static_cast<std::int64_t>(count < *capacity ? *capacity : count) + step;
    const std::size_t bytes = BlockSize(wanted, element_size);
    void* block = bytes ? std::realloc(*data, bytes) : nullptr;
    if (!block) return false;
    *data = block;
    *capacity = static_cast<std::int32_t>(wanted);
    return true;
}

}  // namespace

int array_create(void** data, std::int32_t* count, std::int32_t* capacity, std::int32_t* grow, int element_size,
                 const void* source, int n, int c, int g) {
    if (n < 0) n = 0;
    if (c < n) c = n;
    *grow = g;
    *count = *capacity = 0;
    // A product that is not positive still gets a block of one byte.
    const bool empty = c <= 0 || element_size <= 0;
    const std::size_t bytes = empty ? 1 : BlockSize(c, element_size);
    void* block = bytes ? std::malloc(bytes) : nullptr;
    *data = block;
    if (!block) {
        ERR_AT(ERR_FATAL, L"Low memory");
        return -1;
    }
    // Without a source the n elements start as zeros.
    const std::size_t used = empty ? 0 : static_cast<std::size_t>(element_size) * static_cast<std::size_t>(n);
    if (source)
        std::memcpy(block, source, used);
    else
        std::memset(block, 0, used);
    *count = n;
    *capacity = c;
    return n;
}

int array_add(std::int32_t* count, std::int32_t* capacity, std::int32_t grow, void** data, int element_size,
              const void* element) {
    return array_insert(count, capacity, grow, data, element_size, *count, element);
}

int array_insert(std::int32_t* count, std::int32_t* capacity, std::int32_t grow, void** data, int element_size,
                 int index, const void* element) {
    if (index < 0 || index > *count) {
        ERR_AT(ERR_FATAL, L"Index outside range");
        return -1;
    }
    const size_t size = static_cast<size_t>(element_size);
    // The element may lie inside the block that is about to move.
    unsigned char temp[64];
    unsigned char* copy = size <= sizeof temp ? temp : static_cast<unsigned char*>(std::malloc(size));
    if (copy) std::memcpy(copy, element, size);
    if (!copy || !Reserve(*count, capacity, grow, data, element_size)) {
        if (copy != temp) std::free(copy);
        ERR_AT(ERR_FATAL, L"Low memory");
        return -1;
    }
    unsigned char* base = static_cast<unsigned char*>(*data);
    std::memmove(base + (index + 1) * size, base + index * size, (*count - index) * size);
    std::memcpy(base + index * size, copy, size);
    if (copy != temp) std::free(copy);
    return (*count)++;
}

int array_delete(std::int32_t* count, void* data, int element_size, int index) {
    if (index < 0 || index >= *count) {
        ERR_AT(ERR_FATAL, L"Index outside range");
        return -1;
    }
    const size_t size = static_cast<size_t>(element_size);
    unsigned char* base = static_cast<unsigned char*>(data);
    std::memmove(base + index * size, base + (index + 1) * size, (*count - index - 1) * size);
    return --*count;
}

int array_free(std::int32_t* count, std::int32_t* capacity, void** data) {
    std::free(*data);
    *data = nullptr;
    *count = *capacity = 0;
    return 0;
}
