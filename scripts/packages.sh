#!/usr/bin/env bash
# Installs the Debian packages of the groups named (packages.txt at the top of the tree) that are
# not installed yet; with all of them installed it runs no package tool at all.
#
#   bash scripts/packages.sh [--list FILE] GROUP...
#
# As root it runs apt-get; otherwise sudo apt-get when sudo is there; otherwise it prints the one
# apt-get line to run as root and ends with status 1. A group the list does not have: status 2.
# Besides the shell it runs only dpkg-query, id, sudo and apt-get, each looked up in PATH.
set -euo pipefail
here=${BASH_SOURCE[0]%/*}
[ "$here" != "${BASH_SOURCE[0]}" ] || here=.
list=$here/../packages.txt
if [ "${1:-}" = "--list" ]; then
  list=$2
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: packages.sh [--list FILE] GROUP..." >&2
  exit 2
fi

# The packages of the groups asked for, in the order of the list.
wanted=()
declare -A asked=() seen=() taken=()
for group in "$@"; do asked[$group]=1; done
group=
while IFS= read -r line || [ -n "$line" ]; do
  line=${line%%#*}
  line=${line#"${line%%[![:space:]]*}"}  # the blanks around it removed
  line=${line%"${line##*[![:space:]]}"}
  [ -n "$line" ] || continue
  if [[ $line == \[*\] ]]; then
    group=${line:1:-1}
    seen[$group]=1
  elif [ -n "${asked[$group]:-}" ] && [ -z "${taken[$line]:-}" ]; then
    wanted+=("$line")
    taken[$line]=1
  fi
done <"$list"
for group in "$@"; do
  if [ -z "${seen[$group]:-}" ]; then
    echo "packages.sh: $list has no group [$group]" >&2
    exit 2
  fi
done

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f '${Status}' "$package" 2>/dev/null) || status=
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

install=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" = 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${install[@]}"
elif command -v sudo >/dev/null; then
  sudo apt-get update -qq
  sudo "${install[@]}"
else
  echo "packages.sh: these packages are missing, and there is no sudo; as root, run:" >&2
  echo "${install[*]}"
  exit 1
fi
