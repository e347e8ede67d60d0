#!/usr/bin/env bash
# scripts/packages.sh against fake package tools: a dpkg-query that knows the packages named in
# $FAKE/installed, an apt-get and a sudo that only write down how they were called, an id that
# answers $FAKE/uid. The script runs with PATH holding the fakes alone and nothing else in its
# environment, so nothing is really installed.
#
#   bash tests/scripts/packages_test.sh CASE     (each case is a ctest test)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bash=$(command -v bash)
env=$(command -v env)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
mkdir "$fake/bin"

cat >"$fake/list" <<'LIST'
# a comment line
[run]
g++
  cmake   # installed, with blanks and a comment

[test]
# the test group
libgtest-dev
tmux
[bench]
g++
dialog
LIST

fake_tool() {  # fake_tool NAME BODY
  printf '#!%s\n%s\n' "$bash" "$2" >"$fake/bin/$1"
  chmod +x "$fake/bin/$1"
}
fake_tool dpkg-query 'p=${!#}; while read -r i; do [ "$i" = "$p" ] && { printf "install ok installed"; exit 0; }; done <"'"$fake"'/installed"; echo "dpkg-query: no packages found matching $p" >&2; exit 1'
fake_tool apt-get 'echo "apt-get $* DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}" >>"'"$fake"'/calls"'
fake_tool id '[ "$1" = -u ] && read -r uid <"'"$fake"'/uid" && echo "$uid"'
with_sudo() {
  fake_tool sudo 'echo "sudo $*" >>"'"$fake"'/calls"'
}

# run GROUPS...: the script's output, error output and status in $fake/out, err, status.
run() {
  : >"$fake/calls"
  "$env" -i PATH="$fake/bin" "$bash" "$root/scripts/packages.sh" --list "$fake/list" "$@" \
    >"$fake/out" 2>"$fake/err"
  echo $? >"$fake/status"
}

failed=0
expect() {  # expect WHAT FILE TEXT
  local got
  got=$(cat "$fake/$2")
  if [ "$got" != "$3" ]; then
    echo "FAIL $1: $2 is:"
    printf '%s\n' "$got"
    echo "expected:"
    printf '%s\n' "$3"
    failed=1
  fi
}

install_line='install -y --no-install-recommends'
case "$1" in
  all-present)  # nothing missing: no package tool but dpkg-query, no output, status 0
    printf 'g++\ncmake\nlibgtest-dev\ntmux\n' >"$fake/installed"
    echo 1000 >"$fake/uid"
    with_sudo
    run run test
    expect "$1" status 0
    expect "$1" out ""
    expect "$1" err ""
    expect "$1" calls ""
    ;;
  root-installs-what-is-missing)  # only the groups asked for, in the list's order
    printf 'cmake\ntmux\n' >"$fake/installed"
    echo 0 >"$fake/uid"
    run run
    expect "$1" status 0
    expect "$1" calls "apt-get update -qq DEBIAN_FRONTEND=
apt-get $install_line g++ DEBIAN_FRONTEND=noninteractive"
    run run test
    expect "$1" calls "apt-get update -qq DEBIAN_FRONTEND=
apt-get $install_line g++ libgtest-dev DEBIAN_FRONTEND=noninteractive"
    run bench run  # a package in two groups asked for is installed once
    expect "$1" calls "apt-get update -qq DEBIAN_FRONTEND=
apt-get $install_line g++ dialog DEBIAN_FRONTEND=noninteractive"
    ;;
  user-with-sudo)
    printf 'cmake\n' >"$fake/installed"
    echo 1000 >"$fake/uid"
    with_sudo
    run test run
    expect "$1" status 0
    expect "$1" calls "sudo apt-get update -qq
sudo apt-get $install_line g++ libgtest-dev tmux"
    ;;
  user-without-sudo)  # the one line to run as root, status 1, nothing run
    : >"$fake/installed"
    echo 1000 >"$fake/uid"
    run run
    expect "$1" status 1
    expect "$1" out "apt-get $install_line g++ cmake"
    expect "$1" err "packages.sh: these packages are missing, and there is no sudo; as root, run:"
    expect "$1" calls ""
    ;;
  unknown-group)
    : >"$fake/installed"
    echo 0 >"$fake/uid"
    run run install
    expect "$1" status 2
    expect "$1" err "packages.sh: $fake/list has no group [install]"
    expect "$1" calls ""
    ;;
  the-tree-list)  # the tree's own list has the groups the scripts ask for
    for group in run test install bench; do
      grep -qx "\[$group\]" "$root/packages.txt" || { echo "FAIL: packages.txt has no [$group]"; failed=1; }
    done
    ;;
  *)
    echo "no case $1"
    exit 2
    ;;
esac
[ "$failed" = 0 ] && echo "PASS $1"
exit "$failed"
