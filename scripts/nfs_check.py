#!/usr/bin/env python3
"""Desks on several machines: one deal folder and one printer spool shared over NFS.

Boots four small Linux guests under QEMU with Debian's own kernel (/boot/vmlinuz-*, its modules
from /lib/modules) and busybox: a file server running the kernel's NFS server, and three desks
that mount its folder and run the built sorvane and the desk driver (tests/fixture) on it. The
guests talk over QEMU's socket networking on 127.0.0.1 only: each desk has a private link of its
own to the server. Each guest runs its part of the checks from its init script and reports on
its serial line; the host stops and restarts the server's machine (through the QEMU monitor)
where a check asks for it, collects the reports, and ends every guest it started.

What is checked, over NFS 4.2 (hard mount, locks on), then again over NFS 3 with its lock daemon:
  - two desks save one deal name 100 times each at once while a third retrieves it and lists
    the folder: every retrieval and listing sees one whole deal;
  - two desks print to one LPT1.PRN at once: each report whole, one after the other; and (NFS 3)
    a mount whose locks stay on each machine (nolock) refuses the printer before it prints;
  - a save under way on one desk keeps its temporary file while another desk of the same host
    name saves the same name; a killed save's temporary file goes with the next save;
  - (NFS 4.2) the server stopped for 30 s in the middle of saves: a hard mount waits and the save
    completes; on a soft mount (`timeo=20`) the save may fail with a disk error or wait it out,
    and a save under another name then works (the outage step below makes a soft mount fail);
  - (NFS 4.2) `sorvane --list` over 10,000 deal files on the share and on a local disk: figures.

Then, on a file server and one desk of their own, Sorvane itself in a pseudo-terminal saving a
deal while the server is stopped for 30 s (tests/fixture/outage_driver):
  - hard mount: the save waits and completes whole, the screen meanwhile unchanged; CTRL+C
    during the outage ends the program with status 130 and the terminal given back, and when
    it can end is reported;
  - soft mounts with short timeouts (NFS 4.2 `soft`, NFS 4.2 `softerr`, NFS 3 `soft`): the save
    fails with a disk message, the name of a local folder typed as the answer completes it
    there, and the shared name holds the old deal or nothing.

    python3 scripts/nfs_check.py [--only outage] [BUILD_DIR]
        (default: build; NFS_CHECK_KVM=1 for KVM; --only outage: the outage step alone)

Prints every report line and a summary; exits 0 when every check holds. A step whose guest's
emulated network link stalls in QEMU stops early and says so. Not part of CI.
"""
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARGS = sys.argv[1:]
ONLY_OUTAGE = ARGS[:2] == ["--only", "outage"]
if ONLY_OUTAGE:
    ARGS = ARGS[2:]
BUILD = os.path.abspath(ARGS[0] if ARGS else os.path.join(ROOT, "build"))
SORVANE = os.path.join(BUILD, "bin", "sorvane")
DRIVER = os.path.join(BUILD, "tests", "desk_driver")
OUTAGE_DRIVER = os.path.join(BUILD, "tests", "outage_driver")
DESKS = 3
SERVER_PAUSE_S = 30
DEADLINE_S = 2700
OUTAGE_DEADLINE_S = 900
# A guest's emulated link that has sent nothing for this long (its kernel says "transmit queue 0
# timed out N ms") has stalled in QEMU: the step stops and says so instead of waiting for its
# deadline. The server's pauses stall the links for SERVER_PAUSE_S at most.
STALLED_LINK_MS = 120000
STALLED_LINK = re.compile(r"transmit queue \d+ timed out (\d+) ms")

MODULES = ["nfsd", "nfsv4", "nfsv3", "virtio_net", "virtio_pci"]
BINARIES = ["/usr/sbin/rpc.nfsd", "/usr/sbin/rpc.mountd", "/usr/sbin/exportfs", "/usr/sbin/rpcbind",
            "/usr/sbin/rpc.statd", "/usr/sbin/sm-notify", "/usr/sbin/mount.nfs", "/usr/bin/strace"]

INIT = r"""#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mkdir -p /dev/pts
mount -t devpts devpts /dev/pts
mkdir -p /tmp /run/rpcbind /var/lib/nfs/sm /var/lib/nfs/sm.bak /var/lib/nfs/v4recovery /mnt
chown statd /var/lib/nfs/sm /var/lib/nfs/sm.bak
chown _rpc /run/rpcbind
touch /var/lib/nfs/etab /var/lib/nfs/rmtab /etc/fstab
while read module; do insmod "$module"; done < /modules.order
export LC_ALL=C.UTF-8 HOME=/tmp PATH=/bin:/usr/sbin:/usr/bin
role=$(sed -n 's/.* role=\([a-z0-9]*\).*/\1/p' /proc/cmdline)
ip link set lo up
. /roles/$role.sh
echo GUEST-DONE
poweroff -f
"""

SERVER = r"""
hostname files
for i in 1 2 3; do
  ip addr add 10.37.$i.1/24 dev eth$((i-1)); ip link set eth$((i-1)) up
done
mkdir -p /export
mount -t tmpfs -o size=300m tmpfs /export
mkdir -p /export/sync && chmod 1777 /export /export/sync
echo '/export 10.37.0.0/16(rw,sync,no_subtree_check,no_root_squash,fsid=1)' > /etc/exports
echo 10 > /proc/sys/fs/nfs/nlm_grace_period
mount -t nfsd nfsd /proc/fs/nfsd
echo 10 > /proc/fs/nfsd/nfsv4leasetime
echo 10 > /proc/fs/nfsd/nfsv4gracetime
rpcbind -w
rpc.statd
exportfs -ra
rpc.mountd
rpc.nfsd -V 3 -V 4.2 8
echo SERVER-READY
i=0
while [ ! -e /export/sync/all-done ] && [ $i -lt 13000 ]; do sleep 0.2; i=$((i+1)); done
"""

DESK = r"""
n=$(sed -n 's/.* desk=\([0-9]*\).*/\1/p' /proc/cmdline)
# Every desk has the same host name: two machines named alike. Their NFS 4 client identities
# must differ all the same, or the server takes them for one client and mixes up their state.
hostname desk
echo desk$n > /sys/module/nfs/parameters/nfs4_unique_id
ip addr add 10.37.$n.2/24 dev eth0; ip link set eth0 up
D=/desk_driver
S=/sorvane
check() { "$@" 2>&1 | sed "s|^|CHECK desk$n $phase: |"; }
waitfor() {
  i=0; while [ ! -e "$1" ] && [ $i -lt $(($2 * 5)) ]; do sleep 0.2; i=$((i+1)); done
  [ -e "$1" ] || echo "CHECK desk$n $phase: FAIL no $1 after $2 s"
}
mountshare() {  # mountshare POINT OPTIONS
  mkdir -p $1; i=0
  until mount.nfs 10.37.$n.1:/export $1 -o $2 2>/tmp/mount.err || [ $i -ge 60 ]; do sleep 1; i=$((i+1)); done
  grep -q " $1 " /proc/mounts && echo "CHECK desk$n mount: ok $1 $2" \
    || echo "CHECK desk$n mount: FAIL $1 $2 $(cat /tmp/mount.err)"
}
# Waits until every desk has come to the point NAME on the share at $1: a desk that is slower (a
# long listing, a busy host) holds the others back instead of making them time out.
meet() {
  touch $1/sync/$2-$n
  for k in 1 2 3; do waitfor $1/sync/$2-$k 900; done
}
tmpcount() { ls -a $1 | grep -c '\.tmp$'; }
ms() { awk '{ printf "%d", $1 * 1000 }' /proc/uptime; }

# --- saves and retrievals, printing, temporary files, on the share mounted at $M ---
rounds() {
  M=$1; V=$2
  phase="$V saves"
  mkdir -p $M/sync $M/$V/deals $M/$V/print $M/$V/held
  meet $M $V-begin
  if [ $n = 3 ]; then
    check $D save $M/$V/deals DEAL07 1 1
    touch $M/sync/$V-go-save
    # The failed system calls of the retrievals and listings, counted by call and error.
    strace -f -qq --seccomp-bpf -e trace=openat,read,fstat,newfstatat -e status=failed \
      -o /tmp/watch.trace $D watch $M/$V/deals DEAL07 1 2 300 $S $M/sync/$V-stop-watch \
      2>&1 | sed "s|^|CHECK desk$n $phase: |" &
    waitfor $M/sync/$V-saved-1 900; waitfor $M/sync/$V-saved-2 900
    touch $M/sync/$V-stop-watch; wait
    sed -n 's/^[0-9]* *\([a-z]*\)(.*= -1 \([A-Z]*\).*/\1 \2/p' /tmp/watch.trace | sort | uniq -c \
      | sed "s|^|CHECK desk$n $phase: failed calls: |"
    grep -m1 -B3 -A6 ESTALE /tmp/watch.trace | cut -c1-150 | sed "s|^|CHECK desk$n $phase: trace: |"
    check ls -a $M/$V/deals
  else
    waitfor $M/sync/$V-go-save 900
    check $D save $M/$V/deals DEAL07 $n 100
    touch $M/sync/$V-saved-$n
  fi
  phase="$V printer"
  for P in print $LL; do
    W=$M/$V/$P
    [ $P = print-local-locks ] && W=/mnt/local-locks/$V/$P
    if [ $n = 3 ]; then
      mkdir -p $M/$V/$P; touch $M/sync/$V-print-ready-$P
      waitfor $M/sync/$V-printed-1-$P 900; waitfor $M/sync/$V-printed-2-$P 900
      if [ $P = print ]; then
        check $D spool $M/$V/$P/LPT1.PRN 40 D1 D2
      else
        [ -s $M/$V/$P/LPT1.PRN ] && r=FAIL || r=ok
        echo "CHECK desk$n $phase: $r nothing was printed where the locks stay on each desk"
      fi
    else
      waitfor $M/sync/$V-print-ready-$P 900
      if [ $P = print ]; then check $D print $W D$n 40; else check $D refused $W; fi
      touch $M/sync/$V-printed-$n-$P
    fi
  done
  phase="$V temporary files"
  meet $M $V-temporary
  if [ $n = 1 ]; then
    check $D hold $M/$V/held DEAL09 3 $M/sync/$V-held &
    waitfor $M/sync/$V-held 900
    waitfor $M/sync/$V-saved-over-hold 900
    rm -f $M/sync/$V-held; wait
    check $D hold $M/$V/held DEAL09 5 $M/sync/$V-held-killed &
    waitfor $M/sync/$V-held-killed 900
    kill -9 $(pidof desk_driver); wait
    echo "CHECK desk$n $phase: ok killed a save; temporary files: $(tmpcount $M/$V/held)"
    touch $M/sync/$V-killed
  elif [ $n = 2 ]; then
    waitfor $M/sync/$V-held 900
    check $D save $M/$V/held DEAL09 4 1
    c=$(tmpcount $M/$V/held)
    [ $c = 1 ] && r=ok || r=FAIL
    echo "CHECK desk$n $phase: $r a save under way on desk 1 kept its temporary file ($c)"
    touch $M/sync/$V-saved-over-hold
    waitfor $M/sync/$V-killed 900
    check $D save $M/$V/held DEAL09 6 1
    c=$(tmpcount $M/$V/held)
    [ $c = 0 ] && r=ok || r=FAIL
    echo "CHECK desk$n $phase: $r the killed save's temporary file went with the next save ($c left)"
    cmp -s $M/$V/held/DEAL09 /tmp/deal6 && r=ok || r=FAIL
    echo "CHECK desk$n $phase: $r DEAL09 holds the last save whole"
  fi
  touch $M/sync/$V-round-$n
  waitfor $M/sync/$V-round-1 900; waitfor $M/sync/$V-round-2 900; waitfor $M/sync/$V-round-3 900
}

$D deal 6 > /tmp/deal6
mountshare /mnt/v4 vers=4.2,hard
# NFS 4 takes no local_lock: its locks always go through the server.
LL=""
rounds /mnt/v4 v4

# --- the server away for a while ---
phase="v4 server away"
if [ $n = 1 ]; then
  mkdir -p /mnt/v4/v4/away
  echo "PAUSE-SERVER"
  sleep 3
  check $D save /mnt/v4/v4/away DEAL10 10 20
  touch /mnt/v4/sync/away-hard
elif [ $n = 2 ]; then
  mountshare /mnt/soft vers=4.2,soft,timeo=20,retrans=1
  waitfor /mnt/v4/sync/away-hard 900
  mkdir -p /mnt/soft/v4/away-soft
  echo "PAUSE-SERVER"
  sleep 3
  # A soft mount may fail the save with a disk error (57, "BAD DISK") or wait it out.
  out=$($D save /mnt/soft/v4/away-soft DEAL11 11 1)
  case "$out" in ok*|*"failed 1 57 "*) r=ok ;; *) r=FAIL ;; esac
  echo "CHECK desk$n $phase: $r soft mount: $out"
  sleep 40
  check $D save /mnt/soft/v4/away-soft DEAL12 12 1
  touch /mnt/v4/sync/away-soft
fi
waitfor /mnt/v4/sync/away-soft 900

# --- listing at scale ---
phase="v4 listing"
if [ $n = 1 ]; then
  mkdir -p /mnt/v4/v4/big /tmp/big
  check $D fill /mnt/v4/v4/big 10000
  check $D fill /tmp/big 10000
  for where in /tmp/big /mnt/v4/v4/big /mnt/v4/v4/big; do
    s=$(ms); $S --list $where > /tmp/list.out; st=$?; e=$(ms)
    echo "CHECK desk$n $phase: ok sorvane --list $where: status $st, $(wc -l < /tmp/list.out) lines, $((e - s)) ms"
  done
  touch /mnt/v4/sync/listed
fi
waitfor /mnt/v4/sync/listed 900
if [ $n = 2 ]; then
  s=$(ms); $S --list /mnt/v4/v4/big > /tmp/list.out; st=$?; e=$(ms)
  echo "CHECK desk$n $phase: ok sorvane --list on another desk: status $st, $(wc -l < /tmp/list.out) lines, $((e - s)) ms"
fi

# --- NFS 3 with its lock daemon ---
rpcbind -w
rpc.statd
mountshare /mnt/v3 vers=3,hard
mkdir -p /mnt/v3/sync
# A second mount of the same folder whose locks stay on each desk (its own superblock).
LL=print-local-locks
if [ $n != 3 ]; then
  mountshare /mnt/local-locks vers=3,hard,nolock,nosharecache
  grep " /mnt/local-locks " /proc/self/mountinfo | sed "s|^|CHECK desk$n mount: |"
fi
rounds /mnt/v3 v3
# The end: each desk lets its hard mounts go while the server still answers, and says so on a soft
# mount of its own, the last to go, which cannot hang once the server has gone. The server ends
# when desk 3 has seen every desk's mounts gone, its own too.
phase="end"
mountshare /mnt/end vers=3,soft,nolock,timeo=50,retrans=3,lookupcache=none,noac
umount -f /mnt/v3 /mnt/v4 /mnt/local-locks /mnt/soft 2>/dev/null
touch /mnt/end/sync/unmounted-$n
[ $n = 3 ] && { waitfor /mnt/end/sync/unmounted-1 900; waitfor /mnt/end/sync/unmounted-2 900; touch /mnt/end/sync/all-done; }
umount -f /mnt/end 2>/dev/null
"""

# The desk of the outage step: Sorvane in a pseudo-terminal saving while the server is stopped.
OUTAGE = r"""
n=1
hostname desk
echo desk$n > /sys/module/nfs/parameters/nfs4_unique_id
ip addr add 10.37.$n.2/24 dev eth0; ip link set eth0 up
D=/desk_driver
O=/outage_driver
S=/sorvane
phase="outage"
waitfor() {
  i=0; while [ ! -e "$1" ] && [ $i -lt $(($2 * 5)) ]; do sleep 0.2; i=$((i+1)); done
  [ -e "$1" ] || echo "CHECK desk$n $phase: FAIL no $1 after $2 s"
}
# mountshare POINT OPTIONS: each mount a superblock of its own (nosharecache), so that no
# mount of the folder can share another's options.
mountshare() {
  mkdir -p $1; i=0
  until mount.nfs 10.37.$n.1:/export $1 -o $2,nosharecache 2>/tmp/mount.err || [ $i -ge 60 ]; do
    sleep 1; i=$((i+1))
  done
  line=$(grep " $1 " /proc/self/mountinfo)
  [ -n "$line" ] && echo "CHECK desk$n mount: ok $1 $2" \
    || echo "CHECK desk$n mount: FAIL $1 $2 $(cat /tmp/mount.err)"
  echo "$line" | sed 's/.* - nfs4* //' | sed "s|^|CHECK desk$n mount: $1 |"
}
tmpcount() { ls -a $1 | grep -c '\.tmp$'; }
$D deal 3 > /tmp/deal3
mountshare /mnt/hard vers=4.2,hard
mountshare /mnt/soft4 vers=4.2,soft,timeo=5,retrans=1
mountshare /mnt/softerr4 vers=4.2,softerr,timeo=5,retrans=1
mountshare /mnt/soft3 vers=3,soft,timeo=5,retrans=1,nolock
mkdir -p /mnt/hard/hard /mnt/hard/break /mnt/hard/soft4 /mnt/hard/softerr4 /mnt/hard/soft3 \
  /tmp/local-hard /tmp/local-soft4 /tmp/local-softerr4 /tmp/local-soft3
# Every shared name holds an older deal first: afterwards it must hold that deal or the new
# one whole.
for f in hard/DEAL20 break/DEAL21 soft4/DEAL22 softerr4/DEAL23 soft3/DEAL24; do
  $D save /mnt/hard/${f%/*} ${f#*/} 3 1 > /dev/null
done
sync

# the hard mount: one save through the outage, one CTRL+C during it
rm -f /tmp/go-hard /tmp/ready-*
$O save $S /mnt/hard/hard DEAL20 /tmp/ready-save /tmp/go-hard /tmp/local-hard > /tmp/out-save 2>&1 &
$O break $S /mnt/hard/break DEAL21 /tmp/ready-break /tmp/go-hard > /tmp/out-break 2>&1 &
waitfor /tmp/ready-save 300; waitfor /tmp/ready-break 300
echo "PAUSE-SERVER"
sleep 3
touch /tmp/go-hard
wait
for run in save break; do
  phase="outage hard $run"
  sed "s|^|CHECK desk$n $phase: |" /tmp/out-$run
done
phase="outage hard break"
if cmp -s /mnt/hard/break/DEAL21 /tmp/deal3; then r="ok the old deal"
elif cmp -s /mnt/hard/break/DEAL21 /tmp/local-hard/DEAL20; then r="ok the new deal whole"
else r="FAIL neither the old deal nor the new one"; fi
echo "CHECK desk$n $phase: $r in DEAL21 afterwards; temporary files: $(tmpcount /mnt/hard/break)"

# soft mounts: the save fails and goes into a local folder instead
phase="outage soft"
rm -f /tmp/go-soft /tmp/ready-*
for m in soft4 softerr4 soft3; do
  case $m in soft4) name=DEAL22 ;; softerr4) name=DEAL23 ;; soft3) name=DEAL24 ;; esac
  $O soft $S /mnt/$m/$m $name /tmp/ready-$m /tmp/go-soft /tmp/local-$m > /tmp/out-$m 2>&1 &
done
for m in soft4 softerr4 soft3; do waitfor /tmp/ready-$m 300; done
echo "PAUSE-SERVER"
sleep 3
touch /tmp/go-soft
wait
for m in soft4 softerr4 soft3; do
  phase="outage $m"
  sed "s|^|CHECK desk$n $phase: |" /tmp/out-$m
done
# Once the server is back, the shared names: a file created on the hard mount waits for it.
echo back > /mnt/hard/sync/back
for m in soft4 softerr4 soft3; do
  case $m in soft4) name=DEAL22 ;; softerr4) name=DEAL23 ;; soft3) name=DEAL24 ;; esac
  phase="outage $m"
  f=/mnt/hard/$m/$name
  if [ ! -e $f ]; then r="ok absent"
  elif cmp -s $f /tmp/deal3; then r="ok the old deal"
  else r="FAIL neither absent nor the old deal ($(wc -c < $f) bytes)"; fi
  echo "CHECK desk$n $phase: $r in the shared $name; temporary files: $(tmpcount /mnt/hard/$m)"
done
# The server ends once it sees all-done: the last mount to go is a soft one, which cannot hang.
umount /mnt/hard /mnt/soft4 /mnt/softerr4 2>/dev/null
touch /mnt/soft3/sync/all-done
umount -f /mnt/soft3 2>/dev/null
"""


def copy_with_libraries(path, root, into=None):
    target = os.path.join(root, (into or path).lstrip("/"))
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copy(os.path.realpath(path), target)
    listed = subprocess.run(["ldd", path], capture_output=True, text=True).stdout
    for line in listed.splitlines():
        parts = line.split()
        library = parts[2] if "=>" in parts and len(parts) > 2 else parts[0] if parts else ""
        if library.startswith("/"):
            copied = os.path.join(root, library.lstrip("/"))
            if not os.path.exists(copied):
                os.makedirs(os.path.dirname(copied), exist_ok=True)
                shutil.copy(os.path.realpath(library), copied)


def kernel():
    kernels = sorted(f for f in os.listdir("/boot") if f.startswith("vmlinuz-"))
    if not kernels:
        sys.exit("no kernel in /boot (apt-get install linux-image-amd64)")
    return os.path.join("/boot", kernels[-1]), kernels[-1][len("vmlinuz-"):]


def build_initramfs(work, version):
    root = os.path.join(work, "root")
    for folder in ("bin", "proc", "sys", "dev", "etc", "roles", "usr/lib/locale", "usr/sbin"):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    shutil.copy("/bin/busybox", os.path.join(root, "bin", "busybox"))
    for binary in BINARIES:
        copy_with_libraries(binary, root)
    copy_with_libraries(SORVANE, root, "/sorvane")
    copy_with_libraries(DRIVER, root, "/desk_driver")
    copy_with_libraries(OUTAGE_DRIVER, root, "/outage_driver")
    terminfo = os.path.join(root, "usr/share/terminfo/x")
    os.makedirs(terminfo, exist_ok=True)
    shutil.copy(os.path.realpath("/lib/terminfo/x/xterm-256color"), terminfo)
    shutil.copytree("/usr/lib/locale/C.utf8", os.path.join(root, "usr/lib/locale/C.utf8"))
    for name in ("netconfig", "protocols", "services"):
        shutil.copy("/etc/" + name, os.path.join(root, "etc", name))
    with open(os.path.join(root, "etc", "passwd"), "w") as out:
        out.write("root:x:0:0::/tmp:/bin/sh\n_rpc:x:105:65534::/run/rpcbind:/bin/false\n"
                  "statd:x:107:65534::/var/lib/nfs:/bin/false\nnobody:x:65534:65534::/:/bin/false\n")
    with open(os.path.join(root, "etc", "group"), "w") as out:
        out.write("root:x:0:\nnogroup:x:65534:\n")
    order = []
    for module in MODULES:
        shown = subprocess.run(["modprobe", "-S", version, "--show-depends", module],
                               capture_output=True, text=True, check=True).stdout
        for line in shown.splitlines():
            parts = line.split()
            if parts and parts[0] == "insmod" and parts[1] not in order:
                order.append(parts[1])
    for path in order:
        target = os.path.join(root, path.lstrip("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(path, target)
    with open(os.path.join(root, "modules.order"), "w") as out:
        out.write("\n".join(order) + "\n")
    for name, text in (("init", INIT), ("roles/server.sh", SERVER), ("roles/desk.sh", DESK),
                       ("roles/outage.sh", OUTAGE)):
        with open(os.path.join(root, name), "w") as out:
            out.write(text)
    os.chmod(os.path.join(root, "init"), 0o755)
    image = os.path.join(work, "initramfs.cpio")
    files = subprocess.run(["find", "."], cwd=root, capture_output=True, check=True).stdout
    with open(image, "wb") as out:
        subprocess.run(["cpio", "-o", "-H", "newc", "--quiet"], cwd=root, input=files, stdout=out,
                       check=True)
    return image


def free_ports(count):
    sockets = [socket.socket() for _ in range(count)]
    for s in sockets:
        s.bind(("127.0.0.1", 0))
    ports = [s.getsockname()[1] for s in sockets]
    for s in sockets:
        s.close()
    return ports


def kvm_usable():
    try:
        os.close(os.open("/dev/kvm", os.O_RDWR))
        return True
    except OSError:
        return False


class Guest:
    def __init__(self, work, name, kernel_path, image, append, netdevs, memory, accel):
        self.name = name
        self.serial = os.path.join(work, name + ".serial")
        self.monitor = os.path.join(work, name + ".monitor")
        command = ["qemu-system-x86_64", *accel, "-m", str(memory), "-smp", "1",
                   "-kernel", kernel_path, "-initrd", image,
                   "-append", "console=ttyS0 rdinit=/init quiet panic=-1 " + append,
                   "-display", "none", "-serial", "file:" + self.serial,
                   "-monitor", "unix:" + self.monitor + ",server,nowait", "-no-reboot"]
        for index, (kind, port, mac) in enumerate(netdevs):
            command += ["-netdev", "socket,id=n%d,%s=127.0.0.1:%d" % (index, kind, port),
                        "-device", "virtio-net-pci,netdev=n%d,mac=%s" % (index, mac)]
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL)

    def output(self):
        try:
            with open(self.serial, errors="replace") as serial:
                return serial.read()
        except FileNotFoundError:
            return ""

    def monitor_command(self, command):
        with socket.socket(socket.AF_UNIX) as monitor:
            monitor.settimeout(5)
            monitor.connect(self.monitor)
            monitor.sendall(command.encode() + b"\n")
            time.sleep(0.3)

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=30)


def wait_listening(port, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", port)) == 0:
                return True
        time.sleep(0.2)
    return False


def stop_on_signal(signo, frame):
    raise KeyboardInterrupt("signal %d" % signo)


def run_guests(work, kernel_path, image, accel, role, desks, deadline_s):
    """Boots the file server and `desks` desks running `role`; stops the server for a while each
    time a desk asks; returns every guest's serial output, whether the desks finished, and the
    time taken. Every guest is ended before it returns."""
    started = time.time()
    guests = []
    # Each step's guests keep their serial lines and monitors in a folder of their own, so that a
    # step never reads what an earlier step's guest of the same name wrote.
    work = os.path.join(work, role)
    os.makedirs(work, exist_ok=True)
    try:
        ports = free_ports(desks)
        server = Guest(work, "server", kernel_path, image, "role=server",
                       [("listen", port, "52:54:00:37:00:%02x" % (i + 1)) for i, port in enumerate(ports)],
                       512, accel)
        guests.append(server)
        # A socket link's listening side is up once QEMU runs; a desk connects to its own.
        time.sleep(1)
        on_desks = []
        for i in range(desks):
            desk = Guest(work, "desk%d" % (i + 1), kernel_path, image,
                         "role=%s desk=%d" % (role, i + 1),
                         [("connect", ports[i], "52:54:00:37:01:%02x" % (i + 1))], 384, accel)
            on_desks.append(desk)
            guests.append(desk)
        pauses_done = 0
        while time.time() - started < deadline_s:
            outputs = [desk.output() for desk in on_desks]
            stalled = stalled_link(guests)
            if stalled:
                print("%s: its emulated network link has sent nothing for over %d s (QEMU); "
                      "the step stops here" % (stalled, STALLED_LINK_MS // 1000), flush=True)
                break
            if all("GUEST-DONE" in out or desk.process.poll() is not None
                   for out, desk in zip(outputs, on_desks)):
                break
            pauses = sum(out.count("PAUSE-SERVER") for out in outputs)
            if pauses > pauses_done:
                pauses_done += 1
                server.monitor_command("stop")
                print("server stopped for %d s" % SERVER_PAUSE_S, flush=True)
                time.sleep(SERVER_PAUSE_S)
                server.monitor_command("cont")
                print("server running again", flush=True)
            time.sleep(0.5)
        outputs = {guest.name: guest.output() for guest in guests}
    finally:
        for guest in guests:
            guest.end()
    complete = all("GUEST-DONE" in outputs[name] for name in outputs if name != "server")
    return outputs, complete, time.time() - started


def stalled_link(guests):
    """The name of a guest whose network link has stalled, or None."""
    for guest in guests:
        waits = [int(ms) for ms in STALLED_LINK.findall(guest.output())]
        if waits and max(waits) >= STALLED_LINK_MS:
            return guest.name
    return None


def report(title, outputs, complete, elapsed):
    checks = []
    for name, out in outputs.items():
        for line in out.splitlines():
            if line.startswith("CHECK "):
                checks.append(line)
                print(line)
    failed = [line for line in checks if re.search(r": FAIL", line)]
    if not complete:
        for name, out in outputs.items():
            print("---- %s (last lines)" % name)
            print("\n".join(out.splitlines()[-40:]))
    print("%s: %d checks, %d failed, guests %s, %.0f s" %
          (title, len(checks), len(failed), "done" if complete else "NOT DONE", elapsed), flush=True)
    return bool(checks) and not failed and complete


def main():
    signal.signal(signal.SIGTERM, stop_on_signal)
    for path in (SORVANE, DRIVER, OUTAGE_DRIVER):
        if not os.path.exists(path):
            sys.exit("%s is not built (cmake --build --preset build)" % path)
    work = tempfile.mkdtemp(prefix="nfs-check-")
    passed = True
    try:
        kernel_path, version = kernel()
        image = build_initramfs(work, version)
        # Plain emulation unless asked for KVM: KVM hangs these guests in some nested machines
        # that have /dev/kvm.
        wanted = os.environ.get("NFS_CHECK_KVM") == "1" and kvm_usable()
        accel = ["-enable-kvm", "-cpu", "host"] if wanted else ["-accel", "tcg"]
        print("kernel %s, %s, initramfs %d MB" % (version, "KVM" if len(accel) > 2 else "TCG",
                                                  os.path.getsize(image) // 1000000), flush=True)
        if not ONLY_OUTAGE:
            passed = report("desks", *run_guests(work, kernel_path, image, accel, "desk", DESKS,
                                                 DEADLINE_S)) and passed
        passed = report("outage", *run_guests(work, kernel_path, image, accel, "outage", 1,
                                              OUTAGE_DEADLINE_S)) and passed
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
