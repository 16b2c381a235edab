// Growable arrays: linear growth, elements that move with the block, and bad indices refused.
#include "support/grow_array.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "editor/transcript.h"

// Allocations larger than the machine can give answer null under the sanitizers too, as they do without them.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

bool Reported(const wchar_t* message) {
    const std::wstring& text = qx::transcript().text;
    return text.find(L"FATAL ERROR on line") != std::wstring::npos &&
           text.find(std::wstring(L"  '") + message + L"'") != std::wstring::npos;
}

struct IntArray {
    grow_array a{};
    IntArray(int capacity, int grow) { ArrayCreate(&a, sizeof(int), nullptr, 0, capacity, grow); }
    ~IntArray() { ArrayFree(&a); }
    int at(int i) const { return static_cast<int*>(a.data)[i]; }
};

TEST(GrowArray, GrowsLinearlyFromZeroCapacity) {
    IntArray arr(0, 10);
    const int v = 7;
    EXPECT_EQ(ArrayAdd(&arr.a, sizeof(int), &v), 0);
    EXPECT_EQ(arr.a.capacity, 10);
    for (int i = 1; i < 11; ++i) EXPECT_EQ(ArrayAdd(&arr.a, sizeof(int), &i), i);
    EXPECT_EQ(arr.a.capacity, 20);  // by the step, not doubled
    EXPECT_EQ(arr.a.count, 11);
}

TEST(GrowArray, AddingOwnElementWhileFullSurvivesTheMove) {
    IntArray arr(2, 1);
    const int a = 11, b = 22;
    ArrayAdd(&arr.a, sizeof(int), &a);
    ArrayAdd(&arr.a, sizeof(int), &b);
    ASSERT_EQ(arr.a.count, arr.a.capacity);
    ArrayAdd(&arr.a, sizeof(int), &static_cast<int*>(arr.a.data)[1]);
    EXPECT_EQ(arr.at(2), 22);
    ArrayInsert(&arr.a, sizeof(int), 0, &static_cast<int*>(arr.a.data)[2]);
    EXPECT_EQ(arr.at(0), 22);
    EXPECT_EQ(arr.at(1), 11);
}

TEST(GrowArray, InsertAndDeleteCheckTheirIndex) {
    IntArray arr(4, 4);
    const int v[] = {1, 2, 3};
    for (int x : v) ArrayAdd(&arr.a, sizeof(int), &x);
    const int nine = 9;
    EXPECT_EQ(ArrayInsert(&arr.a, sizeof(int), 3, &nine), 3);  // at count: appends
    EXPECT_EQ(arr.at(3), 9);
    for (const int bad : {5, -1}) {
        qx::clear_transcript();
        EXPECT_EQ(ArrayInsert(&arr.a, sizeof(int), bad, &nine), -1);
        EXPECT_TRUE(Reported(L"Index outside range")) << bad;
    }
    EXPECT_EQ(arr.a.count, 4);
    EXPECT_EQ(ArrayDelete(&arr.a, sizeof(int), 3), 3);  // the last: nothing moves
    EXPECT_EQ(ArrayDelete(&arr.a, sizeof(int), 0), 2);
    EXPECT_EQ(arr.at(0), 2);
    EXPECT_EQ(arr.at(1), 3);
    qx::clear_transcript();
    EXPECT_EQ(ArrayDelete(&arr.a, sizeof(int), 2), -1);
    EXPECT_TRUE(Reported(L"Index outside range"));
    EXPECT_EQ(arr.a.count, 2);
    EXPECT_EQ(arr.at(1), 3);
    EXPECT_EQ(arr.a.capacity, 4);  // deleting never shrinks
}

// A block the machine cannot give is reported; the array stays as it was and nothing is written through null.
TEST(GrowArray, LowMemoryIsReportedAndChangesNothing) {
    grow_array a{};
    qx::clear_transcript();
    EXPECT_EQ(ArrayCreate(&a, 1 << 30, nullptr, 0, 1 << 30, 5), -1);
    EXPECT_TRUE(Reported(L"Low memory"));
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.capacity, 0);

    // A full array whose capacity cannot grow any further.
    grow_array full{INT_MAX - 1, INT_MAX - 1, 10, std::malloc(sizeof(int))};
    const int v = 5;
    for (const bool insert : {false, true}) {
        qx::clear_transcript();
        EXPECT_EQ(insert ? ArrayInsert(&full, sizeof(int), 0, &v) : ArrayAdd(&full, sizeof(int), &v), -1);
        EXPECT_TRUE(Reported(L"Low memory")) << insert;
        EXPECT_EQ(full.count, INT_MAX - 1);
        EXPECT_EQ(full.capacity, INT_MAX - 1);
    }
    std::free(full.data);
}

// Without a source the first n elements start as zeros: the array still holds n of them, as the caller asked.
TEST(GrowArray, CreateWithoutSourceStartsWithZeros) {
    grow_array a{};
    EXPECT_EQ(ArrayCreate(&a, sizeof(int), nullptr, 3, 5, 2), 3);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.capacity, 5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<int*>(a.data)[i], 0);
    ArrayFree(&a);
}

TEST(GrowArray, CreateCopiesSourceAndZeroStepStillGrows) {
    const int src[] = {4, 5, 6};
    grow_array a{};
    EXPECT_EQ(ArrayCreate(&a, sizeof(int), src, 3, 2, 0), 3);  // capacity raised to the count
    const int seven = 7;
    EXPECT_EQ(ArrayAdd(&a, sizeof(int), &seven), 3);
    EXPECT_EQ(static_cast<int*>(a.data)[3], 7);
    EXPECT_EQ(ArrayFree(&a), 0);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.capacity, 0);
}

}  // namespace
