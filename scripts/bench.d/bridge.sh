#!/usr/bin/env bash
# The worker bridge: round trips of bridge_request (1 and 64 in flight) and
# events relayed to the event sink, each beside the same echo worker driven
# over raw pipes by a minimal loop; then a flood of events (2 million) toward a
# page stand-in: events/s and peak memory, bounded as the program is, unbounded
# and over raw pipes. Usage: scripts/bench bridge [requests] [events] [flood]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench"
cmake -S "$root/host" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build" bridge_bench >/dev/null
"$build/bench/bridge/bridge_bench" "$root/host/bench/bridge/echo_worker.js" "${1:-20000}" "${2:-200000}" "${3:-2000000}"
