#!/usr/bin/env bash
# The bash completion of the programs: loaded as bash-completion loads it, found through
# `complete -p`, and asked for the words it offers after each command line, as bash would ask
# it at TAB. Every option it offers is one the program's --help names.
#
#   bash completion_test.sh COMPLETION_FILE BIN_DIR
set -euo pipefail
completion=$(realpath "$1")
bin=$(realpath "$2")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/work/deals" "$scratch/work/deals 2" "$scratch/work/-odd" "$scratch/work/other" \
  "$scratch/config"
: >"$scratch/work/DEAL07"
: >"$scratch/work/dealsheet"

# bash in an environment of its own, in the scratch folder, the completion loaded; it prints
# the words offered for each command line given on its standard input (words separated by
# "|", the word under the cursor last), sorted, on one line.
run_bash() {
  (cd "$scratch/work" && env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
    LC_ALL=C.UTF-8 TERM=dumb bash --norc --noprofile -c '
      source "$1"
      while IFS= read -r line; do
        # The closing "|" keeps an empty last word, the cursor after a blank.
        [ -n "$line" ] || continue
        IFS="|" read -r -a words <<<"$line|"
        compspec=$(complete -p "${words[0]}") || { echo "no completion for ${words[0]}"; continue; }
        function=$(sed -n "s/.* -F \([^ ]*\) .*/\1/p" <<<"$compspec")
        COMP_WORDS=("${words[@]}")
        COMP_CWORD=$((${#words[@]} - 1))
        COMPREPLY=()
        "$function" "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " " -
      done' bash "$completion")
}

# Command lines, and the words offered after each.
cases=(
  "sorvane|-"                      "--csv --csv=raw --help --list --printers --verbose --version -V -h"
  "sorvane|--"                     "--csv --csv=raw --help --list --printers --verbose --version"
  "sorvane|--l"                    "--list"
  "sorvane|--list|"                "-odd deals deals 2 other"
  "sorvane|--list|d"               "deals deals 2"
  "sorvane|--list|-"               "-- --csv --csv=raw --verbose"
  "sorvane|--list|--c"             "--csv --csv=raw"
  "sorvane|--list|--csv|-"         "-- --verbose"
  "sorvane|--list|--csv=raw|--"    "-- --verbose"
  "sorvane|--verbose|--list|--|"   "-odd deals deals 2 other"
  "sorvane|--list|--|-"            "-odd"
  "sorvane|--list|=|"              "-odd deals deals 2 other"
  "sorvane|--list|=|o"             "other"
  "sorvane|--list|--csv|=|"        "raw"
  "sorvane|--csv|--list|deals|-"   "-- --verbose"
  "sorvane|--help|-"               ""
  "sorvane|"                       ""
  "sorvane|d"                      ""
  "kelbrit|-"                      "--help --printers --version -V -h"
  "tavrik|--h"                     "--help"
  "tavrik|--p"                     "--printers"
  "tavrik|--printers|-"            ""
  "olvenna|--v"                    "--version"
  "olvenna|--help|-"               ""
  "kelbrit|--list|"                ""
)
input=""
for ((i = 0; i < ${#cases[@]}; i += 2)); do input+="${cases[i]}"$'\n'; done
mapfile -t offered < <(run_bash <<<"$input")

failures=0
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  line=${cases[i]}
  expected=${cases[i + 1]}
  got=${offered[i / 2]-"(nothing printed)"}
  if [ "$got" != "$expected" ]; then
    echo "completion of '$line': offered '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
done

# Each program's completion is the suite's, and every option offered is in its --help.
for program in sorvane kelbrit tavrik olvenna; do
  compspec=$(cd "$scratch" && env -i PATH=/usr/bin:/bin HOME="$scratch" LC_ALL=C.UTF-8 TERM=dumb \
    bash --norc --noprofile -c 'source "$1"; complete -p "$2"' bash "$completion" "$program")
  if [ "$compspec" != "complete -F _dealer_suite $program" ]; then
    echo "complete -p $program gave '$compspec'" >&2
    failures=$((failures + 1))
  fi
  help=$(env -i PATH=/usr/bin:/bin HOME="$scratch" LC_ALL=C.UTF-8 TERM=dumb "$bin/$program" --help)
  all=$(printf '%s|-\n' "$program" | run_bash)
  for option in $all; do
    [ "$option" = "--" ] && continue
    if ! grep -qe "${option%=*}\b" <<<"$help"; then
      echo "$program: completion offers $option, which --help does not name" >&2
      failures=$((failures + 1))
    fi
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures completion checks failed" >&2
  exit 1
fi
echo "every command line was completed with the words expected"
