// Counts the heap allocations (operator new) the host makes for each LINE made through acdbEntMake: inside a
// command, as a module's command makes its entities, and outside one, where each entity is an undo step of its own.
// The data lists are built before the count starts, so only the host's own work is counted.
//   bench_entmake [entities, 10000]
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "ads.h"
#include "apps/document.h"
#include "db/database.h"

namespace {

std::size_t g_allocations = 0;

std::vector<resbuf*> Lines(int count) {
    std::vector<resbuf*> lists;
    for (int i = 0; i < count; ++i) {
        const ads_point p = {0.5 * i, 0, 0}, q = {0.5 * i + 3, 2, 0};
        lists.push_back(acutBuildList(RTDXF0, L"LINE", 8, L"WALLS", 10, p, 11, q, 0));
    }
    return lists;
}

// Allocations per entity for making `count` LINEs, inside a command or not.
double Measure(int count, bool in_command) {
    qx::new_document();
    qx::db::Database& db = qx::db::current_database();
    std::vector<resbuf*> lists = Lines(count);
    acdbEntMake(lists[0]);  // the layer is made here, not counted
    const std::size_t before = g_allocations;
    if (in_command) db.begin_command(L"BENCH");
    for (int i = 1; i < count; ++i) acdbEntMake(lists[i]);
    if (in_command) db.end_command();
    const std::size_t made = g_allocations - before;
    for (resbuf* rb : lists) acutRelRb(rb);
    return double(made) / (count - 1);
}

}  // namespace

// Every plain allocation form is replaced, so that each pair of new and delete meets (aligned forms are not used).
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (count < 2) return 1;
    std::printf("allocations per LINE made through acdbEntMake (%d entities)\n", count);
    std::printf("  inside a command:  %.2f\n", Measure(count, true));
    std::printf("  outside a command: %.2f\n", Measure(count, false));
    return 0;
}
