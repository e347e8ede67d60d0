#!/usr/bin/env bash
# scripts/test_tally.sh over real ctest runs of a small project: one build folder whose tests pass,
# skip the way gtest skips (for root, CUPS, a locale and a reason of their own) and skip by a
# return code, and one whose tests pass and fail. The closing lines must count each as it ran.
#
#   bash tests/scripts/test_tally_test.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# A gtest-like skip: the "Skipped" line, the reason, then gtest's SKIPPED mark.
skip_case() {  # skip_case NAME REASON
  printf 'add_test(NAME %s COMMAND sh -c "echo x_test.cpp:3: Skipped; echo %s; echo %s")\n' \
    "$1" "'$2'" "'[  SKIPPED ] $1'"
  printf 'set_tests_properties(%s PROPERTIES SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]")\n' "$1"
}

project() {  # project FOLDER, then the tests' CMake lines on standard input
  mkdir -p "$1"
  { printf 'cmake_minimum_required(VERSION 3.20)\nproject(tally NONE)\nenable_testing()\n'; cat; } \
    >"$1/CMakeLists.txt"
  cmake -S "$1" -B "$1/build" >/dev/null || exit 1
  (cd "$1/build" && ctest -j2 >ctest.log 2>&1)
}

project "$work/skips" <<EOF2
add_test(NAME Plain.Passes COMMAND true)
add_test(NAME Plain.AlsoPasses COMMAND true)
$(skip_case Owner.GivesAFileAway "giving a file to another user needs root")
$(skip_case Owner.ChangesUser "changing to other users needs root")
$(skip_case Cups.PrintsAPage "no cupsd on this machine: the CUPS scheduler is not installed")
$(skip_case Latin.TakesBytes "the fr_FR.ISO-8859-1 locale is not installed")
$(skip_case Disk.Fills "cannot mount a small tmpfs")
add_test(NAME Code.Skips COMMAND sh -c "echo 'prlimit is not there'; exit 77")
set_tests_properties(Code.Skips PROPERTIES SKIP_RETURN_CODE 77)
EOF2
project "$work/fails" <<'EOF2'
add_test(NAME Plain.Passes COMMAND true)
add_test(NAME Plain.Fails COMMAND false)
EOF2

expect() {  # expect WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAIL: %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
    status=1
  fi
}

expect "skips are counted and their reasons named once" \
  "skipped: 2 need root; 1 needs CUPS; 1 needs a locale; 1: cannot mount a small tmpfs; 1: prlimit is not there
tests: 2 passed, 0 failed, 6 skipped" \
  "$(bash "$root/scripts/test_tally.sh" "$work/skips/build" 2>&1)"
expect "the line judges read stands alone" "tests: 2 passed, 0 failed, 6 skipped" \
  "$(bash "$root/scripts/test_tally.sh" "$work/skips/build" | grep -E '^[a-z]+: [0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?$')"
expect "two builds are counted together, a failure as a failure" \
  "skipped: 2 need root; 1 needs CUPS; 1 needs a locale; 1: cannot mount a small tmpfs; 1: prlimit is not there
tests: 3 passed, 1 failed, 6 skipped" \
  "$(bash "$root/scripts/test_tally.sh" "$work/skips/build" "$work/fails/build" 2>&1)"
expect "no skips, no reasons line" "tests: 1 passed, 1 failed, 0 skipped" \
  "$(bash "$root/scripts/test_tally.sh" "$work/fails/build" 2>&1)"
expect "a folder without a ctest log is an error" "test tally: $work/none/ctest.log is missing" \
  "$(bash "$root/scripts/test_tally.sh" "$work/none" 2>&1)"
[ "$status" = 0 ] && echo "test tally: every case as expected"
exit "$status"
