#!/usr/bin/env bash
# Time from process start to the paint of the sign-in form, split into its
# phases, and the memory of all of the program's processes (at that paint, and
# 10 s after a demo sign-in with the bundled worker), beside a bare GTK window
# whose web view is set up as the program's, showing a small form; measured in
# the same run as interleaved pairs, the memory pairs both under WebKitWebDriver.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/build" release
cmake --build "$root/build/host" --target startup_baseline >/dev/null
runs=${RUNS:-5}
program=$("$root/scripts/make-run-bundle")
xvfb-run -a -s "-screen 0 1400x1000x24" node "$root/host/bench/app/startup.mjs" \
  "$program" "$root/build/host/bench/app/startup_baseline" "$runs"
