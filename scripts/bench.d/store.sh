#!/usr/bin/env bash
# scripts/bench store: list_runs over a large data folder beside a plain
# list-and-stat walk, and a 16 MiB save_cloud_artifact beside sha256sum and cp.
# Builds the host's store_bench in Release and prints its figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench-store"
cmake -S "$root/host" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELBROOK_WERROR=OFF >/dev/null
if ! built=$(ninja -C "$build" store_bench 2>&1); then echo "$built" | tail -40; exit 1; fi
echo "[bench store] $(nproc) cores, $(df -T "${TMPDIR:-/tmp}" | awk 'NR==2 {print $2}') temporary folder"
"$build/bench/cloud/store_bench"
