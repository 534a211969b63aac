#!/usr/bin/env bash
# The page<->host data path in the real program: round trips, 16 MiB both
# ways, the main-loop stall during a large save, and list_runs at the page,
# each beside a baseline in the same run. Usage: scripts/bench ipc [rounds] [parts]
# (parts: a comma-separated choice of trips, save, read, list; default all)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/build" release
cmake --build "$root/build/host" --target store_bench >/dev/null
xvfb-run -a -s "-screen 0 1400x1000x24" node "$root/host/bench/app/ipc_bench.mjs" \
  "$("$root/scripts/make-run-bundle")" "$root/build/host/bench/cloud/store_bench" "${1:-5}" ${2:+"$2"}
