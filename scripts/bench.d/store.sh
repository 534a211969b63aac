#!/usr/bin/env bash
# scripts/bench store: list_runs over a large data folder beside a plain
# list-and-stat walk and beside a loop doing the same reads, parses and
# hashes (interleaved round by round); a 16 MiB save_cloud_artifact in parts
# beside sha256sum and cp; then
# the same save from the page of the real program to the file on disk.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench-store"
cmake -S "$root/host" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELBROOK_WERROR=OFF >/dev/null
if ! built=$(ninja -C "$build" store_bench 2>&1); then echo "$built" | tail -40; exit 1; fi
echo "[bench store] $(nproc) cores, $(df -T "${TMPDIR:-/tmp}" | awk 'NR==2 {print $2}') temporary folder"
"$build/bench/cloud/store_bench"
# The 16 MiB save as the user waits for it: from the page's call to the file
# on disk, with the window's longest main-loop stall, in the real program.
"$root/scripts/build" release
cmake --build "$root/build/host" --target store_bench >/dev/null
xvfb-run -a -s "-screen 0 1400x1000x24" node "$root/host/bench/app/ipc_bench.mjs" \
  "$("$root/scripts/make-run-bundle")" "$root/build/host/bench/cloud/store_bench" "${ROUNDS:-5}" save
