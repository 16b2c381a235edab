#!/usr/bin/env bash
# Installs what a fresh machine lacks to build qxcad, builds it (without the tests and benchmarks) and runs the
# example session (examples/house.scr) on a new drawing, or on examples/house.dxf when there is one; the result is
# written to build/example-out.dxf.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
install_missing "${build_packages[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQX_TESTS=OFF >/dev/null
cmake --build build
drawing=()
[ -f examples/house.dxf ] && drawing=(examples/house.dxf)
build/out/qxcad "${drawing[@]}" -s examples/house.scr -o build/example-out.dxf
echo "Wrote build/example-out.dxf"
