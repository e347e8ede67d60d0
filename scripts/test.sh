#!/usr/bin/env bash
# Builds the suite and runs every test twice: a plain build, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer. Warnings are errors when CI is set.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

passed=0
run() {  # run BUILD_DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -DSUITE_WERROR=$werror "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" | tee "$dir/ctest.log"
  local count
  count=$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$dir/ctest.log")
  passed=$((passed + ${count:-0}))
}

run build
run build-sanitize -DSUITE_SANITIZE=ON
if [ -x fuzz/run.sh ] && [ "${SUITE_SKIP_FUZZ:-}" != "1" ]; then
  bash fuzz/run.sh "${SUITE_FUZZ_SECONDS:-20}"
fi
if [ "${SUITE_SKIP_INSTALL:-}" != "1" ]; then
  bash scripts/install_test.sh build
fi
# Both builds' tests, counted together; a failure has already ended the script.
echo "all builds: $passed passed, 0 failed"
