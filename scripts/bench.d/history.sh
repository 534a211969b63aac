#!/usr/bin/env bash
# "Recent work" in the real program over 10,000 local and 1,000 cloud runs of the
# candidate: first rows painted and the page answering input again, beside
# list_runs alone in the same run (interleaved; medians of every figure). Usage: scripts/bench history [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/build" release
cmake --build "$root/build/host" --target store_bench >/dev/null
xvfb-run -a -s "-screen 0 1400x1000x24" node "$root/host/bench/app/history_bench.mjs" \
  "$("$root/scripts/make-run-bundle")" "$root/build/host/bench/cloud/store_bench" "${1:-5}"
