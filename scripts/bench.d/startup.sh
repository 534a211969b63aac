#!/usr/bin/env bash
# Time from process start to the page's first paint, and the memory of all of
# the program's processes, beside a bare GTK window with a one-line page in
# the same web view, measured in the same run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/build" release
cmake --build "$root/build/host" --target startup_baseline >/dev/null
runs=${RUNS:-5}
xvfb-run -a -s "-screen 0 1400x1000x24" node "$root/host/bench/app/startup.mjs" \
  "$root/build/host/src/app/pelbrook" "$root/build/host/bench/app/startup_baseline" "$runs"
