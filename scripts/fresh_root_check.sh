#!/usr/bin/env bash
# Tries the README's two commands, exactly as the README writes them, on fresh minimal Debian 12
# roots: one where root runs them, one where an ordinary user with sudo does, each with no locale
# set. The run command must show Sorvane's banner (in a tmux pane, then CTRL+C ends it), and again
# at once with nothing installed the second time; the test command must end on its closing line.
# Prints the times of the commands and the packages' download and installed sizes.
#
#   sudo bash scripts/fresh_root_check.sh [WORK_DIR]    (default: a new folder in /var/tmp)
#
# It needs root, debootstrap and tmux, downloads the packages from the machine's Debian mirror,
# and takes many minutes; it is not part of the test command. CMAKE_BUILD_PARALLEL_LEVEL,
# CTEST_PARALLEL_LEVEL and the SUITE_* switches are passed on to the commands.
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d /var/tmp/fresh-root.XXXXXX)}
mkdir -p "$work"
[ "$(id -u)" = 0 ] || { echo "fresh root check: needs root" >&2; exit 1; }
for tool in debootstrap tmux unshare chroot; do
  command -v "$tool" >/dev/null || { echo "fresh root check: $tool is missing" >&2; exit 1; }
done

# The commands: the first indented line after the headings "## Run" and "## Test".
readme_command() {
  sed -n "/^## $1\$/,/^## /{/^    [^ ]/{s/^    //p;q}}" "$tree/README.md"
}
run_command=$(readme_command Run)
test_command=$(readme_command Test)
[ -n "$run_command" ] && [ -n "$test_command" ] || { echo "fresh root check: no commands in README.md" >&2; exit 1; }
echo "run command:  $run_command"
echo "test command: $test_command"

# The machine's Debian mirror, as apt is configured here.
mirror=$(sed -n 's/^URIs: *\([^ ]*\/debian\)\/*$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb  *\([^ ]*\/debian\)\/* .*/\1/p' /etc/apt/sources.list 2>/dev/null | head -n 1)
[ -n "$mirror" ] || { echo "fresh root check: no Debian mirror in the apt sources" >&2; exit 1; }

if [ ! -x "$work/base/bin/bash" ]; then
  echo "debootstrap --variant=minbase bookworm ..."
  debootstrap --variant=minbase bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1
fi
passed_on=()
for name in CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL $(compgen -v SUITE_); do
  if [ -n "${!name+set}" ]; then passed_on+=("$name=${!name}"); fi
done

# The sizes of the packages installed (KiB, dpkg's Installed-Size) and downloaded (bytes of apt's
# archives) in root $1.
installed_kib() {
  chroot "$1" dpkg-query -W -f '${Installed-Size}\n' | awk '{ s += $1 } END { print s + 0 }'
}
downloaded_bytes() {
  find "$1/var/cache/apt/archives" -name '*.deb' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'
}
mib() { awk -v n="$1" -v d="$2" 'BEGIN { printf "%.0f", n / d }'; }

# check MODE: a copy of the fresh root, the tree in it, both commands as MODE's user.
check() {
  local mode=$1 root=$work/$1 user home
  rm -rf "$root"
  cp -a "$work/base" "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  if [ "$mode" = root ]; then
    user=root home=/root
  else
    user=tester home=/home/tester
    chroot "$root" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -qq sudo >/dev/null
    chroot "$root" useradd -m -s /bin/bash tester
    echo 'tester ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/tester"
    chmod 440 "$root/etc/sudoers.d/tester"
  fi
  mkdir -p "$root$home/suite"
  tar -C "$tree" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$root$home/suite" -xf -
  chroot "$root" chown -R "$user:" "$home/suite"
  local log=$work/$mode.log
  unshare -m --propagation private bash -s "$root" "$user" "$home" "$run_command" "$test_command" \
    "$log" "$work/$mode" "${passed_on[@]}" <<'INSIDE'
set -euo pipefail
root=$1 user=$2 home=$3 run_command=$4 test_command=$5 log=$6 scratch=$7
shift 7
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t sysfs sysfs "$root/sys"
passed=("$@")
# in_root COMMAND: a command line that runs COMMAND by bash in the root as the user, in the tree,
# with no locale.
in_root() {
  printf 'chroot --userspec=%s %s /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=%s TERM=screen %s /bin/bash -c %q' \
    "$user:$(chroot "$root" id -gn "$user")" "$root" "$home" "${passed[*]}" "cd ~/suite && $1"
}
socket=$scratch.tmux
screen_shows() { tmux -S "$socket" capture-pane -p -t check 2>/dev/null | grep -q "$1"; }
# start_run: the run command in a tmux pane of 80x25; seconds until the banner shows.
start_run() {
  local started=$SECONDS limit=$1
  rm -f "$root/tmp/run-status"
  tmux -S "$socket" -f /dev/null new-session -d -s check -x 80 -y 25 \
    "$(in_root "$run_command"); echo \$? > $root/tmp/run-status; sleep 1"
  until screen_shows "Press SpaceBar to continue"; do
    if [ -e "$root/tmp/run-status" ] || [ $((SECONDS - started)) -gt "$limit" ]; then
      echo "the run command ended or hung before the banner; its screen:" >&2
      tmux -S "$socket" capture-pane -p -t check >&2 || true
      return 1
    fi
    sleep 1
  done
  echo $((SECONDS - started))
}
end_run() {
  tmux -S "$socket" send-keys -t check " "
  for _ in $(seq 30); do screen_shows "Enter selection" && break; sleep 1; done
  screen_shows "Enter selection" || { echo "no main menu after the banner" >&2; return 1; }
  tmux -S "$socket" send-keys -t check C-c
  for _ in $(seq 30); do [ -e "$root/tmp/run-status" ] && break; sleep 1; done
  [ -e "$root/tmp/run-status" ] || { echo "Sorvane did not end on CTRL+C" >&2; return 1; }
  tmux -S "$socket" kill-server 2>/dev/null || true
}
dpkg_lines() { wc -l <"$root/var/log/dpkg.log"; }

first=$(start_run 3600) || exit 1
end_run
before=$(dpkg_lines)
again=$(start_run 120) || exit 1
end_run
[ "$(dpkg_lines)" = "$before" ] || { echo "the second run installed packages" >&2; exit 1; }
echo "run command: banner after ${first}s; again after ${again}s, nothing installed"
chroot "$root" dpkg-query -W -f '${Installed-Size}\n' | awk '{ s += $1 } END { print s + 0 }' >"$scratch.run-kib"
find "$root/var/cache/apt/archives" -name '*.deb' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }' >"$scratch.run-bytes"

started=$SECONDS
command=$(in_root "$test_command")
status=0
eval "$command" >"$log" 2>&1 || status=$?
echo "test command: $((SECONDS - started))s, status $status, last line: $(tail -n 1 "$log")"
[ "$status" = 0 ] || { tail -n 60 "$log" >&2; exit 1; }
INSIDE
}

for mode in root user; do
  (
    check "$mode" >"$work/$mode.summary" 2>&1 && echo ok >>"$work/$mode.summary" ||
      echo failed >>"$work/$mode.summary"
  ) &
done
wait
base_kib=$(installed_kib "$work/base")
base_bytes=$(downloaded_bytes "$work/base")
for mode in root user; do
  echo "--- as $mode (log: $work/$mode.log)"
  cat "$work/$mode.summary"
done
if [ -e "$work/root.run-kib" ]; then
  echo "--- sizes, as root: the fresh root has $(mib "$base_kib" 1024) MiB installed"
  run_kib=$(<"$work/root.run-kib")
  run_bytes=$(<"$work/root.run-bytes")
  echo "run command: $(mib $((run_bytes - base_bytes)) 1048576) MiB downloaded, $(mib $((run_kib - base_kib)) 1024) MiB installed"
  all_kib=$(installed_kib "$work/root")
  all_bytes=$(downloaded_bytes "$work/root")
  echo "test command, more: $(mib $((all_bytes - run_bytes)) 1048576) MiB downloaded, $(mib $((all_kib - run_kib)) 1024) MiB installed"
fi
tail -n 1 "$work/root.summary" | grep -qx ok && tail -n 1 "$work/user.summary" | grep -qx ok
