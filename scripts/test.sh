#!/usr/bin/env bash
# Installs what the tests need that is missing (packages.txt's groups run, test and install; see
# scripts/packages.sh), builds the suite and runs every test twice: a plain build, then one with
# AddressSanitizer and UndefinedBehaviorSanitizer (the presets build and build-sanitize in
# CMakePresets.json; with CI set, ci and ci-sanitize, where warnings are errors). Then it fuzzes
# every fuzz target.
#
# First it checks that every .cpp and .h file of the tree (build folders left out) follows the
# tree's .clang-format: a file that clang-format would change is a failure.
#
# Environment: CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL (default: the number of cores),
# SUITE_FORMAT_CHECK=0 (no format check), SUITE_SKIP_FUZZ=1 (no fuzzing),
# SUITE_FUZZ_SECONDS (default 20 a target).
#
# The closing lines count both builds' tests together: what skipped, and why, once a reason
# (scripts/test_tally.sh), then "tests: N passed, N failed, N skipped".
set -euo pipefail
cd "$(dirname "$0")/.."
cores=$(nproc 2>/dev/null || echo 2)
build_jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$cores}
test_jobs=${CTEST_PARALLEL_LEVEL:-$cores}
plain=build
sanitize=build-sanitize
if [ "${CI:-}" = "true" ]; then
  plain=ci
  sanitize=ci-sanitize
fi

bash scripts/packages.sh run test install

if [ "${SUITE_FORMAT_CHECK:-1}" = "1" ]; then
  # The tree's own files, found without version control: every folder but .git and the build
  # folders (build*, and any folder CMake has configured).
  find . -type d \( -name .git -o -name 'build*' -o -exec test -e '{}/CMakeCache.txt' ';' \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
  echo "format check: every .cpp and .h file follows .clang-format"
fi

run() {  # run PRESET BUILD_DIR
  local preset=$1 dir=$2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$build_jobs"
  ctest --preset "$preset" -j "$test_jobs" --no-tests=error | tee "$dir/ctest.log"
}

run "$plain" build
run "$sanitize" build-sanitize
if [ -x fuzz/run.sh ] && [ "${SUITE_SKIP_FUZZ:-}" != "1" ]; then
  bash fuzz/run.sh "${SUITE_FUZZ_SECONDS:-20}"
fi
if [ "${SUITE_SKIP_INSTALL:-}" != "1" ]; then
  bash scripts/install_test.sh build
fi
# Both builds' tests, counted together, the skipped ones apart with why they skipped (a failure
# has already ended the script): "tests: N passed, 0 failed, N skipped".
bash scripts/test_tally.sh build build-sanitize
