#!/usr/bin/env bash
# A build folder configured with the test packages hidden (GoogleTest and libvterm): the configure says in one line that the tests are off and which
# packages turn them on, and the build gives every program of programs.txt, and no tests.
#
#   bash tests/scripts/configure_without_tests_test.sh SOURCE_DIR CXX_COMPILER
set -uo pipefail
source_dir=$1
compiler=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cmake -S "$source_dir" -B "$scratch" -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Vterm=ON \
  >"$scratch/configure.log" 2>&1 || {
  cat "$scratch/configure.log"
  fail "the configure stopped"
}
notice="-- Tests are off: the Debian packages libgtest-dev libvterm-dev turn them on (bash scripts/packages.sh test installs them)"
count=$(grep -c -- "Tests are off" "$scratch/configure.log")
[ "$count" = 1 ] || fail "the notice is printed $count times"
grep -qxF -- "$notice" "$scratch/configure.log" || {
  cat "$scratch/configure.log"
  fail "no line: $notice"
}
if grep -q "CMake Warning\|CMake Error" "$scratch/configure.log"; then
  cat "$scratch/configure.log"
  fail "the configure warned"
fi

cmake --build "$scratch" -j 2 >"$scratch/build.log" 2>&1 || {
  tail -n 40 "$scratch/build.log"
  fail "the build failed"
}
while read -r program; do
  [ -x "$scratch/bin/$program" ] || fail "bin/$program was not built"
  "$scratch/bin/$program" --version >/dev/null || fail "bin/$program --version failed"
done < <(grep '^[a-z]' "$source_dir/programs.txt")
[ ! -e "$scratch/tests" ] || fail "a tests folder was made"
echo "PASS: the programs built without the test packages; the notice: $notice"
