#!/usr/bin/env bash
# Checks that the suite installs as a user gets it: `cmake --install` into a scratch prefix gives
# exactly the programs that were built, their manual pages (compressed) and bash completions, the
# README, the copyright file, the changelog and the example printers file; bash-completion finds
# each program's completion; every program tells the one version of the build; every manual page
# renders without a warning and has the sections a user looks for; the Debian package holds the
# same files, declares its dependencies, suggests cups-client, carries that version, is built
# hardened, passes `lintian -I --pedantic` without a tag, and installs and removes cleanly with
# the programs on the path in between.
#
#   bash scripts/install_test.sh [BUILD_DIR]     (default: build, already built)
#
# The package step needs root (CI runs as root); without it that step is skipped with a notice,
# except under CI=true, where it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# The package's name and the printers files' places, as the build generated them for the programs.
version_header=$build/console/generated/console/suite_version.h
[ -f "$version_header" ] || { echo "install test: no $version_header: build the suite first" >&2; exit 1; }
generated() { sed -n "s/^#define $1 \"\(.*\)\"\$/\1/p" "$version_header"; }
package=$(generated SUITE_PACKAGE_NAME)
machine_printers=$(generated SUITE_MACHINE_PRINTERS_FILE)
user_printers=$(generated SUITE_USER_PRINTERS_FILE)
[ -n "$package" ] && [ -n "$machine_printers" ] && [ -n "$user_printers" ] || {
  echo "install test: $version_header does not name the package and the printers files" >&2
  exit 1
}
# The function the suite's bash completion defines, named after the package.
completion_function=_${package//-/_}
mapfile -t programs < <(grep '^[a-z]' programs.txt)  # the suite's programs, one a line

fail() {
  echo "install test: $*" >&2
  exit 1
}

[ -d "$build/bin" ] || fail "no $build/bin: build the suite first"
bash scripts/packages.sh install  # what is missing of packages.txt's group install
for tool in man lexgrog dpkg-deb cpack lintian readelf; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing (man-db, dpkg-dev, cmake, lintian and binutils provide them)"
done
bash_completion=/usr/share/bash-completion/bash_completion
[ -f "$bash_completion" ] || fail "$bash_completion is missing (bash-completion provides it)"

scratch=$(mktemp -d)
installed_package=no
cleanup() {
  if [ "$installed_package" = yes ]; then dpkg -r "$package" >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# The files an installation must hold, relative to its prefix: each program the build made,
# with its page, and the README, the copyright file and the changelog.
built=()
for program in "${programs[@]}"; do
  if [ -x "$build/bin/$program" ]; then built+=("$program"); fi
done
[ ${#built[@]} -gt 0 ] || fail "no program in $build/bin"
{
  for program in "${built[@]}"; do
    echo "bin/$program"
    echo "share/man/man1/$program.1.gz"
    echo "share/bash-completion/completions/$program"
  done
  echo "share/doc/$package/README.md"
  echo "share/doc/$package/copyright"
  echo "share/doc/$package/changelog.gz"
  echo "share/doc/$package/examples/printers"
  echo "share/doc/$package/examples/desk-login-shell"
} | LC_ALL=C sort >"$scratch/expected"
echo "install test: programs built: ${built[*]}"

# --- cmake --install into a scratch prefix ---

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"
(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/installed"
if ! diff -u "$scratch/expected" "$scratch/installed"; then
  fail "cmake --install gave other files than expected (- expected, + installed)"
fi
for program in "${built[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "$prefix/bin/$program is not executable"
  # The installed program runs on its own: without a terminal it says so and ends with status 1.
  status=0
  "$prefix/bin/$program" </dev/null >"$scratch/out" 2>"$scratch/err" || status=$?
  [ "$status" -eq 1 ] || fail "installed $program without a terminal ended with status $status, not 1"
  grep -q "^$program: needs a terminal" "$scratch/err" || fail "installed $program gave no terminal notice"
  # man finds the page under the prefix's man folder by the program's name.
  found=$(MANPATH="$prefix/share/man" man -w "$program")
  [ "$found" = "$prefix/share/man/man1/$program.1.gz" ] || fail "man -w $program found '$found'"
done
# bash-completion finds each program's completion under the prefix, as it looks for one when the
# program's name is first completed.
completion_of() {  # completion_of PROGRAM [DATA_DIRS]: what `complete -p` says once it is loaded
  env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_DATA_DIRS="${2:-/usr/share}" LC_ALL=C.UTF-8 \
    bash --norc --noprofile -c 'source "$1"; _completion_loader "$2"; complete -p "$2"' \
    bash "$bash_completion" "$1" 2>&1
}
for program in "${built[@]}"; do
  compspec=$(completion_of "$program" "$prefix/share")
  [ "$compspec" = "complete -F $completion_function $program" ] ||
    fail "bash-completion does not find $program's completion under $prefix: '$compspec'"
done
# One version everywhere: what each program's --version prints, the changelog's latest entry and
# (below) the package's.
version=$("$prefix/bin/${built[0]}" --version | sed -n 's/^[a-z]* ('"$package"') \([0-9][0-9.]*\)$/\1/p')
[ -n "$version" ] || fail "${built[0]} --version gave no version line"
for program in "${built[@]}"; do
  line=$("$prefix/bin/$program" --version)
  [ "$line" = "$program ($package) $version" ] || fail "$program --version printed '$line'"
done
changelog_head=$(gzip -dc "$prefix/share/doc/$package/changelog.gz" | head -n 1)
[ "$changelog_head" = "$package ($version) unstable; urgency=medium" ] ||
  fail "the changelog begins '$changelog_head', not with version $version"
for program in "${built[@]}"; do
  grep -q "^\.TH [A-Z]* 1 \"[^\"]*\" \"$package $version\"" "$build/man/$program.1" ||
    fail "$build/man/$program.1 does not name version $version in its title line"
done
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$" \
  "$prefix/share/doc/$package/copyright" || fail "the copyright file is not in the machine-readable format"
# The example printers file names the two files where the programs read it.
for file in "$machine_printers" "/$user_printers"; do
  grep -qF "$file" "$prefix/share/doc/$package/examples/printers" ||
    fail "the example printers file does not name $file"
done
echo "install test: cmake --install gave exactly $(wc -l <"$scratch/expected") files"

# --- every manual page renders without a warning ---

# The pages as the build assembled them from man/ (the installed ones are these, compressed).
for program in "${built[@]}"; do
  [ -f "man/$program.1.in" ] || fail "no manual page source man/$program.1.in"
  [ -f "$build/man/$program.1" ] || fail "no manual page $build/man/$program.1"
  gzip -dc "$prefix/share/man/man1/$program.1.gz" | cmp -s - "$build/man/$program.1" ||
    fail "the installed page of $program is not $build/man/$program.1"
done
for page in "$build"/man/*.1; do
  MANWIDTH=80 man --warnings -l "$page" >"$scratch/page.txt" 2>"$scratch/page.err"
  if [ -s "$scratch/page.err" ]; then
    cat "$scratch/page.err" >&2
    fail "$page renders with warnings"
  fi
  name=$(basename "$page" .1)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT "EXIT STATUS" FILES; do
    grep -q "^$section\$" "$scratch/page.txt" || fail "$page has no $section section"
  done
  # The page names the printers files where the programs read them.
  for file in "$machine_printers" "\$XDG_CONFIG_HOME/$user_printers" "~/.config/$user_printers"; do
    grep -qF -- "$file" "$scratch/page.txt" || fail "$page does not name the printers file $file"
  done
  # Every option of --help is on the page.
  if [ -x "$build/bin/$name" ]; then
    options=$("$build/bin/$name" --help | grep -oE '(^|[ [])--?[a-zA-Z][a-zA-Z=-]*' | sed 's/^[ []//')
    for option in $options; do
      grep -qe "$option" "$scratch/page.txt" || fail "$page does not tell the option $option"
    done
  fi
  lexgrog "$page" >"$scratch/whatis" || fail "lexgrog cannot read $page"
  grep -q "^$page: \"$name - " "$scratch/whatis" || fail "$page: unexpected whatis line: $(cat "$scratch/whatis")"
done
echo "install test: every manual page renders without warnings"

# --- the Debian package ---

(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB failed"
}
debs=("$scratch"/package/"$package"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single $package package"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "the package is not named $package"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libc6*libstdc++6* | *libstdc++6*libc6*) ;;
  *) fail "the package does not declare the C and C++ runtimes: Depends: '$depends'" ;;
esac
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./usr/||' | LC_ALL=C sort \
  >"$scratch/packaged"
if ! diff -u "$scratch/expected" "$scratch/packaged"; then
  fail "the package holds other files than expected (- expected, + packaged)"
fi
echo "install test: $(basename "$deb") holds the same files; Depends: $depends"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

[ "$(dpkg-deb -f "$deb" Suggests)" = "cups-client" ] || fail "the package does not suggest cups-client"

# The packaged programs are hardened and carry no .comment section.
dpkg-deb -x "$deb" "$scratch/unpacked"
for program in "${built[@]}"; do
  binary=$scratch/unpacked/usr/bin/$program
  # Read whole first: grep -q ending early would fail the pipe.
  elf=$(readelf -hdlSW --dyn-syms "$binary")
  grep -q 'Type: *DYN' <<<"$elf" || fail "$program is not a position-independent executable"
  grep -q 'BIND_NOW' <<<"$elf" || fail "$program is not linked with -z now"
  grep -q 'GNU_RELRO' <<<"$elf" || fail "$program is not linked with -z relro"
  grep -q '__stack_chk_fail' <<<"$elf" || fail "$program has no stack protector"
  grep -q '__[a-z]*_chk@' <<<"$elf" || fail "$program calls no checked function"
  ! grep -q '\.comment' <<<"$elf" || fail "$program still has a .comment section"
done
echo "install test: the packaged programs are hardened (PIE, relro, now, stack protector, fortify)"

# lintian, every tag shown (informational and pedantic ones too): none may be reported.
lintian -I --pedantic "$deb" >"$scratch/lintian.log" 2>&1 || true
if grep -E '^[EWIPXCO]: ' "$scratch/lintian.log" >"$scratch/tags"; then
  cat "$scratch/tags" >&2
  fail "lintian -I --pedantic reports tags on $(basename "$deb")"
fi
echo "install test: lintian -I --pedantic reports no tag"

if [ "$(id -u)" -ne 0 ]; then
  [ "${CI:-}" != "true" ] || fail "CI must run as root to install the package"
  echo "install test: not root; dpkg -i and dpkg -r skipped"
  exit 0
fi
if dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q ' installed$'; then
  [ "${CI:-}" != "true" ] || fail "$package is already installed"
  echo "install test: $package is installed on this machine; left alone, dpkg -i and dpkg -r skipped"
  exit 0
fi

# A machine whose dpkg is told to leave out manual pages or documents (slim container images) gets
# the programs only; those checks are left out there.
excluded() { grep -rqs "^path-exclude=*/usr/share/$1" /etc/dpkg/dpkg.cfg.d/; }

# dpkg with its arguments; while another dpkg on the machine holds its lock, tried again for up to
# a minute instead of failing at once.
run_dpkg() {
  local attempt
  for attempt in $(seq 30); do
    if dpkg "$@" >"$scratch/dpkg.log" 2>&1; then return 0; fi
    grep -q "lock was locked by another process" "$scratch/dpkg.log" || return 1
    sleep 2
  done
  return 1
}

installed_package=yes
run_dpkg -i "$deb" || {
  cat "$scratch/dpkg.log" >&2
  fail "dpkg -i failed"
}
for program in "${built[@]}"; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not found on the path after dpkg -i"
  status=0
  "$program" </dev/null >/dev/null 2>&1 || status=$?
  [ "$status" -eq 1 ] || fail "installed $program without a terminal ended with status $status, not 1"
  if ! excluded man; then
    [ "$(man -w "$program")" = "/usr/share/man/man1/$program.1.gz" ] || fail "man -w $program after dpkg -i"
  fi
  compspec=$(completion_of "$program")
  [ "$compspec" = "complete -F $completion_function $program" ] ||
    fail "bash-completion does not find $program's completion after dpkg -i: '$compspec'"
done
if ! excluded doc; then
  [ -f "/usr/share/doc/$package/README.md" ] || fail "README missing after dpkg -i"
  [ -f "/usr/share/doc/$package/copyright" ] || fail "copyright file missing after dpkg -i"
fi
if excluded man || excluded doc; then echo "install test: dpkg leaves out pages or documents here; not checked"; fi

run_dpkg -r "$package" || {
  cat "$scratch/dpkg.log" >&2
  fail "dpkg -r failed"
}
installed_package=no
while read -r file; do
  [ ! -e "/usr/$file" ] || fail "/usr/$file is left after dpkg -r"
done <"$scratch/expected"
[ ! -e "/usr/share/doc/$package" ] || fail "/usr/share/doc/$package is left after dpkg -r"
if dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q ' installed$'; then
  fail "$package is still installed after dpkg -r"
fi
echo "install test: dpkg -i put the programs on the path; dpkg -r removed every file"
