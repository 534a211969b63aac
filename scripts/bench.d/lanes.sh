#!/usr/bin/env bash
# 200 runs through 10 lanes in the real program against the stand-in worker with no delays and
# no pause between lane starts (the product spaces them 2 to 4 s apart; here the runner is measured):
# runs/s and the page's main-thread time per worker event, beside the bridge's own events/s
# (the worker's echo_events through the same host) measured in the same run.
# Usage: scripts/bench lanes [runs] [lanes]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/build" release
# The installed layout, with the bundled worker run by node (not the development runner).
export PELBROOK_PROGRAM=$("$root/scripts/make-run-bundle")
xvfb-run -a -s "-screen 0 1400x1000x24" node "$root/scripts/bench.d/lanes.mjs" "${1:-200}" "${2:-10}"
