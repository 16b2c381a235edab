// Growable arrays: a count, a capacity, a linear grow step and one malloc'ed block of equal-sized elements.
// The element size is not stored; every call takes it. The calls take the fields one by one, so any record that
// holds the four fields can be used as an array.
#pragma once

#include <cstdint>

struct grow_array {
    std::int32_t count;     // elements in use
    std::int32_t capacity;  // elements the block holds
    std::int32_t grow;      // elements added to the capacity when one does not fit
    void* data;
};

// Allocates a block of capacity c (raised to n when smaller), copies the first n elements of source into it (zeros
// without a source) and answers n; -1 when the block cannot be had (the array is then empty).
//
// A bad index ("Index outside range") and a block that cannot be had ("Low memory") are reported as FATAL ERROR;
// the call then answers -1 and leaves the array as it was.
int array_create(void** data, std::int32_t* count, std::int32_t* capacity, std::int32_t* grow, int element_size,
                 const void* source, int n, int c, int g);
// Appends a copy of element (which may lie inside the array) and answers its index; -1 when memory runs out.
int array_add(std::int32_t* count, std::int32_t* capacity, std::int32_t grow, void** data, int element_size,
              const void* element);
// Inserts a copy of element at index 0..count and answers the new count - 1; -1 for a bad index or no memory.
int array_insert(std::int32_t* count, std::int32_t* capacity, std::int32_t grow, void** data, int element_size,
                 int index, const void* element);
// Removes the element at index 0..count-1 and answers the new count; -1 for a bad index (nothing changes).
int array_delete(std::int32_t* count, void* data, int element_size, int index);
// Frees the block and empties the array; answers 0.
int array_free(std::int32_t* count, std::int32_t* capacity, void** data);

// The same calls on a grow_array record.
inline int ArrayCreate(grow_array* a, int element_size, const void* source, int n, int c, int g) {
    return array_create(&a->data, &a->count, &a->capacity, &a->grow, element_size, source, n, c, g);
}
inline int ArrayAdd(grow_array* a, int element_size, const void* element) {
    return array_add(&a->count, &a->capacity, a->grow, &a->data, element_size, element);
}
inline int ArrayInsert(grow_array* a, int element_size, int index, const void* element) {
    return array_insert(&a->count, &a->capacity, a->grow, &a->data, element_size, index, element);
}
inline int ArrayDelete(grow_array* a, int element_size, int index) {
    return array_delete(&a->count, a->data, element_size, index);
}
inline int ArrayFree(grow_array* a) { return array_free(&a->count, &a->capacity, &a->data); }
