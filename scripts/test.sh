#!/usr/bin/env bash
# Builds the suite and runs every test twice: a plain build, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer. Warnings are errors when CI is set.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

run() {  # run BUILD_DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -DSUITE_WERROR=$werror "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run build
run build-sanitize -DSUITE_SANITIZE=ON
if [ -x fuzz/run.sh ] && [ "${SUITE_SKIP_FUZZ:-}" != "1" ]; then
  bash fuzz/run.sh "${SUITE_FUZZ_SECONDS:-20}"
fi
