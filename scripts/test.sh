#!/usr/bin/env bash
# Installs what a fresh machine lacks, builds everything from scratch with the sanitizers on, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev python3 python3-ezdxf python3-shapely
          libpolyclipping-dev libgeos-dev pkg-config libcairo2-dev libedit-dev
          libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri libfreetype-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

build=build-test
rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON
cmake --build "$build"
cd "$build"
ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)"
