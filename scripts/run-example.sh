#!/usr/bin/env bash
# Installs what a fresh machine lacks to build qxcad, builds it (without the tests and benchmarks) and runs the
# example session (examples/house.scr) on a new drawing, or on examples/house.dxf when there is one; the result is
# written to build/example-out.dxf.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libcairo2-dev libedit-dev)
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

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_TESTS=OFF >/dev/null
cmake --build build
drawing=()
[ -f examples/house.dxf ] && drawing=(examples/house.dxf)
build/out/qxcad "${drawing[@]}" -s examples/house.scr -o build/example-out.dxf
echo "Wrote build/example-out.dxf"
