#!/usr/bin/env bash
# The test command's closing lines: what ctest ran in each build folder given, counted together.
# Usage: test_tally.sh BUILD_DIR...
#
# Each folder holds ctest.log (ctest's own output, as the test command keeps it) and ctest's
# Testing/Temporary/LastTest.log (every test's output). A skipped test is counted as skipped,
# never as passed; why it skipped is the line after gtest's "Skipped" in its output (or its last
# line), and each kind of reason is named once: root, CUPS, a locale, or the reason's own words.
#
#   skipped: 11 need root; 1 needs CUPS
#   tests: 5221 passed, 0 failed, 12 skipped
set -euo pipefail

total=0
failed=0
reasons=$(mktemp)
trap 'rm -f "$reasons"' EXIT

# The reason a test skipped, from its block in LastTest.log.
skip_reason() {  # skip_reason LAST_TEST_LOG TEST_NAME
  awk -v name="$2" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { inside = (substr($0, index($0, ": ") + 2) == name); next }
    inside && /^Output:$/ { reading = 1; getline; next }
    inside && reading && /^<end of output>$/ { reading = 0; inside = 0; exit }
    inside && reading {
      if (next_is_reason) { reason = $0; next_is_reason = 0; found = 1 }
      if (!found && $0 ~ /: Skipped$/) next_is_reason = 1
      if (!found && $0 !~ /^\[/ && $0 != "") last = $0
    }
    END { print (found ? reason : last) }
  ' "$1"
}

# The kind of a reason, as the closing lines name it.
reason_kind() {
  case "$1" in
    *root*) echo "root" ;;
    *[Cc][Uu][Pp][Ss]*) echo "CUPS" ;;
    *locale*) echo "a locale" ;;
    "") echo "a reason it did not give" ;;
    *) echo "$1" ;;
  esac
}

for dir in "$@"; do
  log=$dir/ctest.log
  [ -f "$log" ] || { echo "test tally: $log is missing" >&2; exit 1; }
  out_of=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$log")
  [ -n "$out_of" ] || { echo "test tally: $log has no ctest summary" >&2; exit 1; }
  failed=$((failed + ${out_of% *}))
  total=$((total + ${out_of#* }))
  while IFS= read -r name; do
    reason_kind "$(skip_reason "$dir/Testing/Temporary/LastTest.log" "$name")" >>"$reasons"
  done < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
done

skipped=$(wc -l <"$reasons")
if [ "$skipped" -gt 0 ]; then
  LC_ALL=C sort "$reasons" | uniq -c | LC_ALL=C sort -k1,1nr -k2 | awk '
    { n = $1; $1 = ""; kind = substr($0, 2)
      verb = (kind == "root" || kind == "CUPS" || kind == "a locale") ? (n == 1 ? "needs " : "need ") : ": "
      line = line (line == "" ? "" : "; ") n (verb == ": " ? ": " : " " verb) kind }
    END { print "skipped: " line }'
fi
echo "tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
