#!/usr/bin/env bash
# What the console costs a user: builds the programs and the benchmark driver (the build-bench
# preset: Release, no tests), then runs the programs and `dialog --inputbox` in an 80x25
# pseudo-terminal and prints the figures; then what `sorvane --list` costs over folders of up to
# 100,000 saved deals, locally and through a FUSE share that waits on every operation.
#
#   bash bench/run.sh [--runs N] [--idle SECONDS]
#
# BENCH_LISTING_ONLY=1 runs the listing figures alone.
# BENCH_BUILD names the build folder (default build-bench at the top of the tree);
# CMAKE_BUILD_PARALLEL_LEVEL the number of compile jobs (default 8).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}

# What the benchmark needs that is missing (packages.txt's groups run and bench): dialog and
# whiptail are the programs measured side by side, libvterm reads the screen back, libfuse3 and
# fuse3 make the share, strace counts the listing's system calls.
bash "$root/scripts/packages.sh" run bench

echo "building the programs and the benchmark (Release) in $build" >&2
mkdir -p "$build"
log="$build/build.log"
if ! { cmake -S "$root" --preset build-bench -B "$build" &&
       cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-8}"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "the build failed; the whole log is $log" >&2
  exit 1
fi

# The programs run in a scratch folder, so that nothing they write lands in the tree.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
if [ "${BENCH_LISTING_ONLY:-}" != "1" ]; then
  "$build/bench/console_bench" --bin "$build/bin" --dialog "$(command -v dialog)" --dir "$scratch" "$@" || status=$?
fi
delay_fs=()
[ -x "$build/bench/delay_fs" ] && delay_fs=(--delay-fs "$build/bench/delay_fs")
"$build/bench/list_bench" --bin "$build/bin" --dir "$scratch" "${delay_fs[@]}"
exit "$status"
