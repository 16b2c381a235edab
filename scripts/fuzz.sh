#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a while on its seed corpus (fuzz/seeds.txt).
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (30 seconds each by default; all targets by default)
# A crash, a leak or a failed check ends the run with the input saved in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true

build=$PWD/build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
mkdir -p "$build/crashes"
status=0
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    # Seeds: the files and folders fuzz/seeds.txt names for the target, and fuzz/corpus/<target>/.
    for seed in $(awk -v t="$t" '$1 == t { for (i = 2; i <= NF; i++) print $i }' fuzz/seeds.txt) "fuzz/corpus/$t"; do
        if [ -d "$seed" ]; then
            find "$seed" -maxdepth 1 -type f -size -256k -exec cp -f {} "$corpus/" \;
        elif [ -f "$seed" ]; then
            cp -f "$seed" "$corpus/"
        fi
    done
    echo "== $t ($seconds s)"
    if ! ASAN_OPTIONS=detect_leaks=1 "$build/out/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
        -print_final_stats=0 -artifact_prefix="$build/crashes/$t-" "$corpus" >"$build/$t.log" 2>&1; then
        echo "$t failed; the last lines of $build/$t.log:"
        tail -n 40 "$build/$t.log"
        status=1
    fi
done
exit $status
