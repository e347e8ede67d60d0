#!/usr/bin/env bash
# Builds every fuzz target with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer and
# runs each for a bounded time on a scratch copy of its seed corpus (the repository is never
# modified). On a failure it prints the input that caused it and the command that replays it,
# and exits non-zero.
#
#   bash fuzz/run.sh [seconds per target, default 20] [target ...]
#
# Environment: CXX (default clang++), FUZZ_BUILD_DIR (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-20}
shift || true

all_targets=(convert_number convert_text customer_file key_decoder line_editor number_forms renderer)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

# The console sources each target needs besides its own file.
sources_of() {
  case $1 in
    convert_number | convert_text) echo console/entry.cpp console/screen.cpp console/utf8.cpp ;;
    customer_file) echo sorvane/customer_file_format.cpp deal/deal_record.cpp console/entry.cpp console/numbers.cpp console/screen.cpp console/utf8.cpp ;;
    key_decoder) echo console/key_decoder.cpp console/utf8.cpp ;;
    line_editor) echo console/entry.cpp console/screen.cpp console/utf8.cpp console/scripted_terminal.cpp ;;
    number_forms) echo console/numbers.cpp ;;
    renderer) echo console/renderer.cpp console/utf8.cpp "$(pkg-config --cflags --libs vterm 2>/dev/null || echo -lvterm)" ;;
    *) echo "unknown fuzz target: $1" >&2; return 1 ;;
  esac
}

# The longest input of a target: enough for long key streams, short enough for many runs.
max_len_of() {
  case $1 in
    renderer) echo 1000 ;;
    line_editor) echo 2048 ;;
    *) echo 4096 ;;
  esac
}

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
mkdir -p "$build"
# _GLIBCXX_ASSERTIONS bounds-checks std::array and std::vector subscripts, so a write to a cell
# outside the screen grid is caught even where it stays inside the Console object.
flags=(-std=c++20 -ffp-contract=off -O1 -g -fno-omit-frame-pointer
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -D_GLIBCXX_ASSERTIONS
       -Wall -Wextra -Wpedantic -Werror -I"$root")

echo "== building ${#targets[@]} fuzz targets in $build"
pids=()
for t in "${targets[@]}"; do
  srcs=$(sources_of "$t")
  # shellcheck disable=SC2086
  "$cxx" "${flags[@]}" "fuzz/${t}_fuzz.cpp" $srcs -o "$build/$t" >"$build/$t.build.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "!! build of ${targets[$i]} failed:" >&2
    cat "$build/${targets[$i]}.build.log" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] || exit 1

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for t in "${targets[@]}"; do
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
  if "$build/$t" "$work" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len="$(max_len_of "$t")" -print_final_stats=1 -artifact_prefix="$artifacts/" >"$build/$t.log" 2>&1; then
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
      echo "replay: $build/$t $crash"
      echo "   or:  echo '$(base64 -w0 "$crash" | head -c 4000)' | base64 -d >crash && $build/$t crash"
    done
  fi
done
exit $status
