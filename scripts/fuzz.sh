#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a while on its seed corpus (fuzz/seeds.txt),
# as many at once as there are cores.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (30 seconds each by default; all targets by default)
# A crash, a leak or a failed check fails the run, with the input saved in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true

build=$PWD/build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_FUZZ=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    cmake --build "$build" --target fuzz_targets
    for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
else
    cmake --build "$build" --target "${targets[@]}"
fi
mkdir -p "$build/crashes"

# Runs one target on its seeds (the files and folders fuzz/seeds.txt names for it, and fuzz/corpus/<target>/).
run_target() {
    local t=$1 corpus="$build/corpus/$1" seed
    mkdir -p "$corpus"
    for seed in $(awk -v t="$t" '$1 == t { for (i = 2; i <= NF; i++) print $i }' fuzz/seeds.txt) "fuzz/corpus/$t"; do
        if [ -d "$seed" ]; then
            find "$seed" -maxdepth 1 -type f -size -256k -exec cp -f {} "$corpus/" \;
        elif [ -f "$seed" ]; then
            cp -f "$seed" "$corpus/"
        fi
    done
    if ASAN_OPTIONS=detect_leaks=1 "$build/out/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
        -print_final_stats=0 -artifact_prefix="$build/crashes/$t-" "$corpus" >"$build/$t.log" 2>&1; then
        echo "== $t: $(grep "^Done" "$build/$t.log" | tail -n 1)"
    else
        echo "== $t failed; the last lines of $build/$t.log:"
        tail -n 40 "$build/$t.log"
        return 1
    fi
}

# As many targets at once as there are cores.
jobs=$(nproc)
status=0
running=0
for t in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    run_target "$t" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
exit $status
