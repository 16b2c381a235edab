// Writes and reads a drawing of 100,000 LINEs, each with xdata; reports MB/s and the database's bytes per entity.
// Reading it once in a fresh process ("one shot", as opening a drawing in qxcad does) is set beside the floor of
// parsing its text: from_chars of every real number in it, which no reader of the file can go below.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "dxf/dxf.h"

namespace {

using namespace qx;

constexpr int kLines = 100000;

void fill(db::Database& db) {
    db.register_app(L"QXBENCH");
    db::Handle ms = db.model_space();
    for (int i = 0; i < kLines; ++i) {
        double x = i * 0.5;
        db::Handle h = db.add_entity(ms, L"LINE",
                                     {db::Group(8, L"WALLS"), db::Group(10, db::Point{x, 0.25 * i, 0}),
                                      db::Group(11, db::Point{x + 3.75, 1.5 * i, 0})});
        db.set_xdata(h, {db::Group(1001, L"QXBENCH"), db::Group(1000, L"segment"), db::Group(1070, i % 100),
                         db::Group(1040, db::Value(x * 1.25))});
    }
}

const db::Database& drawing() {
    static db::Database* db = [] {
        auto* d = new db::Database;
        d->set_recording(false);
        fill(*d);
        return d;
    }();
    return *db;
}

void BM_WriteLines(benchmark::State& state) {
    const db::Database& db = drawing();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = dxf::write_dxf(db);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(std::int64_t(bytes) * state.iterations());
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_ReadLines(benchmark::State& state) {
    const std::string text = dxf::write_dxf(drawing());
    double per_entity = 0;
    for (auto _ : state) {
        std::size_t before = mallinfo2().uordblks;
        std::string error;
        auto db = dxf::read_dxf(text, &error);
        if (!db) state.SkipWithError(error.c_str());
        per_entity = double(mallinfo2().uordblks - before) / kLines;
        benchmark::DoNotOptimize(db.get());
    }
    state.SetBytesProcessed(std::int64_t(text.size()) * state.iterations());
    state.counters["bytes_per_entity"] = per_entity;
}

std::filesystem::path lines_path() {
    return std::filesystem::temp_directory_path() / ("bench_dxf_lines_" + std::to_string(getpid()) + ".dxf");
}

// The file of the drawing, written once for the one-shot readings.
const std::filesystem::path& lines_file() {
    static const std::filesystem::path path = [] {
        std::ofstream(lines_path(), std::ios::binary) << dxf::write_dxf(drawing());
        return lines_path();
    }();
    return path;
}

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Run as `bench_dxf --read-once FILE`: loads the file's text, then prints the milliseconds one read_dxf of it takes,
// elapsed and of the processor (user and system: on a busy machine the steadier of the two).
int read_once(const char* file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = cpu_ms();
    std::string error;
    auto db = dxf::read_dxf(text, &error);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpu_ms() - cpu_start;
    if (!db) return 1;
    std::printf("%.3f %.3f\n", ms, cpu);
    return 0;
}

// One reading in a process of its own, as a user's open does: the heap starts empty, so every page the drawing
// takes is a new one. (A reading in this process would reuse the pages an earlier drawing left, and time less.)
void BM_ReadLinesOneShot(benchmark::State& state) {
    const std::string file = lines_file().string();
    for (auto _ : state) {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0) return state.SkipWithError("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        char self[] = "/proc/self/exe", flag[] = "--read-once";
        char* argv[] = {self, flag, const_cast<char*>(file.c_str()), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe_ends[1]);
        char answer[64] = {};
        const ssize_t got = spawned == 0 ? read(pipe_ends[0], answer, sizeof answer - 1) : -1;
        close(pipe_ends[0]);
        int status = 0;
        if (spawned == 0) waitpid(child, &status, 0);
        if (got <= 0 || status != 0) return state.SkipWithError("the reading process failed");
        char* rest = nullptr;
        state.SetIterationTime(std::strtod(answer, &rest) / 1000);
        state.counters["cpu_ms"] = std::strtod(rest, nullptr);
    }
}

// The floor: every value line of a real group (10-59, 1010-1059) parsed with from_chars, the lines found with memchr.
void BM_ParseFloorOfLines(benchmark::State& state) {
    static const std::string text = dxf::write_dxf(drawing());
    std::size_t reals = 0;
    for (auto _ : state) {
        double sum = 0;
        reals = 0;
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end) {
            const char* code_end = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
            if (!code_end) break;
            int code = 0;
            const char* digits = p;
            while (*digits == ' ') ++digits;
            std::from_chars(digits, code_end, code);
            const char* value = code_end + 1;
            const char* value_end = static_cast<const char*>(std::memchr(value, '\n', std::size_t(end - value)));
            if (!value_end) break;
            if ((code >= 10 && code < 60) || (code >= 1010 && code < 1060)) {
                double v = 0;
                std::from_chars(value, value_end, v);
                sum += v;
                ++reals;
            }
            p = value_end + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["reals"] = double(reals);
}

// Making the lines through the database with the undo journal recording, and the heap the drawing takes.
void BM_MakeLines(benchmark::State& state) {
    double per_entity = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::size_t before = mallinfo2().uordblks;
        auto* db = new db::Database;
        db->clear_journal();
        db->set_recording(state.range(0) != 0);
        state.ResumeTiming();
        fill(*db);
        state.PauseTiming();
        per_entity = double(mallinfo2().uordblks - before) / kLines;
        delete db;
        state.ResumeTiming();
    }
    state.counters["bytes_per_entity"] = per_entity;
    state.SetItemsProcessed(std::int64_t(kLines) * state.iterations());
}

}  // namespace

BENCHMARK(BM_WriteLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinesOneShot)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseFloorOfLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--read-once") return read_once(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(lines_path(), ignored);
    return 0;
}
