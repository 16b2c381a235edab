#!/usr/bin/env bash
# Installs what a fresh machine lacks, builds everything from scratch with the sanitizers on, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
# The tests and benchmarks add GoogleTest, Google Benchmark, ezdxf (which reads back every file written), the
# reference libraries the benchmarks and tests compare with, and clang with libFuzzer for the fuzz targets.
install_missing "${build_packages[@]}" libgtest-dev libgmock-dev libbenchmark-dev python3 python3-ezdxf \
    python3-shapely libpolyclipping-dev libgeos-dev clang libclang-rt-14-dev

# Leaks are reported; the sanitizer does not follow the dynamic thread-local blocks of libraries loaded at run time
# (Mesa's), whose bounds it can misread and then crash at exit while looking for leaks.
export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0

build=build-test
rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON
cmake --build "$build"
(cd "$build" && ctest --output-on-failure -j "$(nproc)")

# ctest runs each test in a process of its own; here each test executable runs whole, once, in a random order, so
# that a test that leaves the host changed for the next one is found. QX_TEST_SEED repeats a run's order. An
# executable that runs past half an hour fails, as ctest's limit fails a test that never ends.
seed=${QX_TEST_SEED:-$((RANDOM + 1))}
echo "Test executables whole and shuffled, seed $seed (repeat with QX_TEST_SEED=$seed)"
mkdir -p "$build/shuffled"
(cd "$build" && ls out/test_* | xargs -P "$(nproc)" -I{} sh -c \
    'log=shuffled/$(basename {}).log; timeout 1800 {} --gtest_shuffle --gtest_random_seed='"$seed"' \
     --gtest_brief=1 >"$log" 2>&1 || { cat "$log"; echo "FAILED: {} shuffled with seed '"$seed"'"; exit 1; }')

# Every reader of outside data fuzzed briefly from its seeds.
rm -rf build-fuzz
scripts/fuzz.sh 30
