#!/usr/bin/env bash
# The matches board with 5,000 matches in the real program: sign-in to the first cards and a
# filter change to the updated board, each beside the same backend reads made alone from the
# same web view in the same run (the order alternating), and the frame times (p50, p95, max)
# while real wheel input scrolls the whole board down and back up, beside the board in the
# former frame (a scrolling box under a sticky bar), without and with the former blurred card
# shadow (BOARD_SCROLL_STYLES compares other styles instead).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/build" release
# The installed layout, with the bundled worker run by node (not the development runner).
export PELBROOK_PROGRAM=$("$root/scripts/make-run-bundle")
runs=${RUNS:-3}
xvfb-run -a -s "-screen 0 1400x1000x24" node "$root/tests/bench/board.mjs" "$runs"
