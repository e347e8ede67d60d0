#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/CMakeLists.txt through CMake (the build-fuzz preset: libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer, bounds-checked standard containers) and runs each
# for a bounded time on a scratch copy of its seed corpus (the repository is never modified). On a
# failure it prints the input that caused it and the command that replays it, and exits non-zero.
#
#   bash fuzz/run.sh [seconds per target, default 20] [target ...]
#
# Without target names it runs every target the build lists. Environment: CXX (default clang++),
# FUZZ_BUILD_DIR (default build-fuzz), CMAKE_BUILD_PARALLEL_LEVEL (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-20}
shift || true

cxx=${CXX:-clang++}
case $("$cxx" --version 2>/dev/null | head -1) in
  *clang*) ;;
  *) cxx=clang++ ;;
esac
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz/run.sh: clang++ is needed for libFuzzer" >&2
  exit 1
fi

build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$build"

# The build lists its targets: name, longest input, executable (one a line, tab-separated).
if ! cmake -S "$root" --preset build-fuzz -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >"$build/configure.log" 2>&1; then
  echo "!! configuring the fuzz build failed:" >&2
  cat "$build/configure.log" >&2
  exit 1
fi
declare -A max_len_of executable_of
all_targets=()
while IFS=$'\t' read -r name max_len executable; do
  [ -n "$name" ] || continue
  all_targets+=("$name")
  max_len_of[$name]=$max_len
  executable_of[$name]=$executable
done <"$build/fuzz_targets.txt"

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  if [ -z "${executable_of[$t]:-}" ]; then
    echo "unknown fuzz target: $t (the targets: ${all_targets[*]})" >&2
    exit 1
  fi
done
# The CMake target `fuzz` builds them all; a target `name` is the executable `name_fuzz`.
if [ $# -eq 0 ]; then
  cmake_targets=(fuzz)
else
  cmake_targets=("${targets[@]/%/_fuzz}")
fi

echo "== building ${#targets[@]} fuzz targets in $build"
if ! cmake --build "$build" -j "$jobs" --target "${cmake_targets[@]}" >"$build/build.log" 2>&1; then
  echo "!! the build of the fuzz targets failed:" >&2
  cat "$build/build.log" >&2
  exit 1
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for t in "${targets[@]}"; do
  target=${executable_of[$t]}
  work="$build/work/$t"
  artifacts="$build/artifacts/$t"
  rm -rf "$work" "$artifacts"
  mkdir -p "$work" "$artifacts"
  if [ -d "fuzz/corpus/$t" ]; then
    cp -R "fuzz/corpus/$t/." "$work/"
  fi
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  echo "== fuzzing $t for ${seconds}s"
  if "$target" "$work" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len="${max_len_of[$t]}" -print_final_stats=1 -artifact_prefix="$artifacts/" >"$build/$t.log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units)' "$build/$t.log" | tr '\n' ' '
    echo
  else
    status=1
    echo "!! $t failed. The end of its log:"
    tail -n 40 "$build/$t.log"
    for crash in "$artifacts"/*; do
      [ -f "$crash" ] || continue
      echo "-- reproducer $crash ($(wc -c <"$crash") bytes)"
      echo "hex:"
      od -An -tx1 -v "$crash" | head -n 64
      echo "base64:"
      base64 -w 76 "$crash" | head -n 64
      echo "replay: $target $crash"
      echo "   or:  echo '$(base64 -w0 "$crash" | head -c 4000)' | base64 -d >crash && $target crash"
    done
  fi
done
exit $status
