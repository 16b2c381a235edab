// The composition library with 500 to 4000 records of three layers: the time to read every record (as the chooser
// does), to write them all back (as a deletion does), and to find the last record by its name (as adding does).
//   bench_library
// Run it from a Release build.
#include <chrono>
#include <cstdio>
#include <string>

#include "apps/document.h"
#include "apps/session.h"
#include "sandwich/composition_library.h"
#include "sandwich/flow_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

int main() {
    qx::start_session();
    qx::new_document();
    wall_composition c = sandwichtest::ThreeLayerComposition();
    std::printf("%8s %10s %10s %10s %12s\n", "records", "read s", "write s", "find s", "bytes");
    for (int n = 500; n <= 4000; n *= 2) {
        std::wstring text;
        for (int i = 0; i < n; ++i) {
            std::swprintf(c.name, kCompositionNameSize, L"WALL %d", i);
            text += CompositionText(&c);
        }
        auto t = Clock::now();
        text_file file{text, 0};
        grow_array list{0, 0, 10, nullptr};
        LibraryReadText(&file, &list);
        const double read = Since(t);
        t = Clock::now();
        std::wstring written;
        for (int i = 0; i < list.count; ++i) written += CompositionText(&static_cast<wall_composition*>(list.data)[i]);
        const double write = Since(t);
        t = Clock::now();
        const long at = LibraryFindRecord(text, c.name);
        const double find = Since(t);
        std::printf("%8d %10.4f %10.4f %10.6f %12zu%s\n", list.count, read, write, find, written.size(),
                    at < 0 ? " (not found)" : "");
        FreeCompositionList(&list);
    }
    FreeCompositionLayers(&c);
    return 0;
}
