#!/usr/bin/env bash
# The hop of a page call onto the task pool, timed call by call (1 and 64 in
# flight), beside the same answer sent by the thread that read the call, in
# interleaved pairs. Usage: scripts/bench pool [calls] [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench"
cmake -S "$root/host" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" pool_bench >/dev/null
"$build/bench/runtime/pool_bench" "${1:-20000}" "${2:-5}"
