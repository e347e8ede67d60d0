#!/usr/bin/env python3
"""Tavrik on a real Linux console: a small kernel with a VGA text console under QEMU.

Not part of CI (it needs qemu-system-x86, linux-image-amd64 and busybox-static, and a few
seconds of a virtual machine). It builds an initramfs holding busybox, the built tavrik with its
shared libraries, the linux terminfo entry and the C.UTF-8 locale; boots it with TERM=linux;
starts tavrik on tty1; presses the space bar through the QEMU monitor once the banner is up; and
has the guest print /dev/vcsa1 (the console's characters and their colour attributes) on the
serial line. The screen read back is checked against what the question screen must show: light
grey on blue (VGA attribute 0x17), not bright white (0x1F, bold left on from the banner). Then
CTRL+C: the console, which has no alternate screen, must be left blank in its own colours (0x07)
but for "*Break*" once on row 1, the cursor at the start of row 2.

    python3 scripts/linux_console_check.py [path/to/tavrik]

Prints both screens as text and the attributes of the question's row; exits 0 when they hold.
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TAVRIK = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin", "tavrik")

INIT = """#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mkdir -p /tmp
export TERM=linux LC_ALL=C.UTF-8 TERMINFO=/terminfo HOME=/tmp
cd /tmp
setsid sh -c 'exec /tavrik </dev/tty1 >/dev/tty1 2>/tmp/err' &
program=$!
sleep 3
echo BANNER-DUMP > /dev/ttyS0
od -An -v -tx1 /dev/vcsa1 > /dev/ttyS0
echo BANNER-END > /dev/ttyS0
# The host presses the space bar now; the question screen follows.
i=0
while [ ! -e /tmp/never ] && [ $i -lt 40 ]; do sleep 0.25; i=$((i+1)); done
echo QUESTION-DUMP > /dev/ttyS0
od -An -v -tx1 /dev/vcsa1 > /dev/ttyS0
echo QUESTION-END > /dev/ttyS0
# The host presses CTRL+C now; the program ends and gives the console back.
wait $program
echo EXIT-DUMP > /dev/ttyS0
od -An -v -tx1 /dev/vcsa1 > /dev/ttyS0
echo EXIT-END > /dev/ttyS0
cat /tmp/err > /dev/ttyS0
poweroff -f
"""


def build_initramfs(work):
    root = os.path.join(work, "root")
    for folder in ("bin", "proc", "sys", "dev", "terminfo/l", "usr/lib/locale", "lib64",
                   "lib/x86_64-linux-gnu"):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    shutil.copy("/bin/busybox", os.path.join(root, "bin", "busybox"))
    shutil.copy(TAVRIK, os.path.join(root, "tavrik"))
    for line in subprocess.run(["ldd", TAVRIK], capture_output=True, text=True, check=True).stdout.splitlines():
        parts = line.split()
        path = parts[2] if "=>" in parts and len(parts) > 2 else parts[0]
        if path.startswith("/"):
            target = os.path.join(root, path.lstrip("/"))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy(os.path.realpath(path), target)
    entry = next(p for p in ("/usr/share/terminfo/l/linux", "/lib/terminfo/l/linux") if os.path.exists(p))
    shutil.copy(entry, os.path.join(root, "terminfo", "l", "linux"))
    shutil.copytree("/usr/lib/locale/C.utf8", os.path.join(root, "usr/lib/locale/C.utf8"))
    with open(os.path.join(root, "init"), "w") as init:
        init.write(INIT)
    os.chmod(os.path.join(root, "init"), 0o755)
    image = os.path.join(work, "initramfs.cpio")
    files = subprocess.run(["find", "."], cwd=root, capture_output=True, check=True).stdout
    with open(image, "wb") as out:
        subprocess.run(["cpio", "-o", "-H", "newc", "--quiet"], cwd=root, input=files, stdout=out, check=True)
    return image


def kernel():
    kernels = sorted(f for f in os.listdir("/boot") if f.startswith("vmlinuz-"))
    if not kernels:
        sys.exit("no kernel in /boot (apt-get install linux-image-amd64)")
    return os.path.join("/boot", kernels[-1])


def screen_between(serial, start, end):
    text = serial[serial.index(start) + len(start):serial.index(end)]
    data = bytes(int(b, 16) for b in text.split())
    rows, columns = data[0], data[1]
    cells = data[4:4 + rows * columns * 2]
    return rows, columns, cells


def cursor_between(serial, start, end):
    """The cursor's (row, column) from 1, from the header of /dev/vcsa1."""
    text = serial[serial.index(start) + len(start):serial.index(end)]
    data = bytes(int(b, 16) for b in text.split()[:4])
    return data[3] + 1, data[2] + 1


def show(rows, columns, cells):
    for row in range(rows):
        line = bytes(cells[(row * columns + c) * 2] for c in range(columns))
        print(line.decode("cp437").rstrip())


def main():
    work = tempfile.mkdtemp(prefix="console-check-")
    image = build_initramfs(work)
    serial_path = os.path.join(work, "serial.txt")
    monitor_path = os.path.join(work, "monitor.sock")
    # Plain emulation unless asked for KVM: a kernel this small boots in seconds either way, and
    # KVM is not usable in every (nested) machine that has /dev/kvm.
    accel = ["-enable-kvm"] if os.environ.get("CONSOLE_CHECK_KVM") == "1" else ["-accel", "tcg"]
    qemu = subprocess.Popen(["qemu-system-x86_64", *accel, "-m", "256", "-kernel", kernel(), "-initrd", image,
                             "-append", "console=ttyS0 rdinit=/init quiet", "-vga", "std", "-display", "none",
                             "-serial", "file:" + serial_path, "-monitor", "unix:" + monitor_path + ",server,nowait",
                             "-no-reboot"])
    try:
        deadline = time.time() + 120
        serial = ""
        while "BANNER-END" not in serial and time.time() < deadline:
            time.sleep(0.2)
            serial = open(serial_path, errors="replace").read() if os.path.exists(serial_path) else ""
        if "BANNER-END" not in serial:
            sys.exit("the guest never showed the banner")
        monitor = socket.socket(socket.AF_UNIX)
        monitor.connect(monitor_path)
        monitor.sendall(b"sendkey spc\n")
        time.sleep(0.5)
        while "QUESTION-END" not in serial and time.time() < deadline:
            time.sleep(0.2)
            serial = open(serial_path, errors="replace").read()
        monitor.sendall(b"sendkey ctrl-c\n")
        time.sleep(0.5)
        monitor.close()
        qemu.wait(timeout=120)
        serial = open(serial_path, errors="replace").read()
    finally:
        if qemu.poll() is None:
            qemu.kill()
    rows, columns, banner = screen_between(serial, "BANNER-DUMP", "BANNER-END")
    print("banner on the console (%dx%d):" % (columns, rows))
    show(rows, columns, banner)
    rows, columns, question = screen_between(serial, "QUESTION-DUMP", "QUESTION-END")
    print("question screen:")
    show(rows, columns, question)
    attribute = lambda cells, row, column: cells[((row - 1) * columns + column - 1) * 2 + 1]
    banner_title = attribute(banner, 11, 34)
    question_text = attribute(question, 8, 20)
    corner = banner[((5 - 1) * columns + 12 - 1) * 2]
    print("banner: 'L' of row 11 in attribute 0x%02x; box corner (5,12) glyph %d" % (banner_title, corner))
    print("question: 'T' of row 8 in attribute 0x%02x; row 8 attributes: %s" %
          (question_text, sorted({attribute(question, 8, c) for c in range(1, columns + 1)})))
    ok = banner_title == 0x4E and corner == 201 and question_text == 0x17 and all(
        attribute(question, r, c) == 0x17 for r in range(1, 26) for c in range(1, 81))
    print("light grey on blue everywhere on the question screen:" if ok else "FAILED:", "yes" if ok else "no")
    rows, columns, left = screen_between(serial, "EXIT-DUMP", "EXIT-END")
    cursor = cursor_between(serial, "EXIT-DUMP", "EXIT-END")
    print("after CTRL+C (cursor at row %d, column %d):" % cursor)
    show(rows, columns, left)
    text = lambda row: bytes(left[((row - 1) * columns + c) * 2] for c in range(columns)).decode("cp437")
    attributes = sorted({attribute(left, r, c) for r in range(1, rows + 1) for c in range(1, columns + 1)})
    print("attributes left on the console: %s" % ["0x%02x" % a for a in attributes])
    given_back = (text(1).rstrip() == "*Break*" and all(text(r).strip() == "" for r in range(2, rows + 1))
                  and attributes == [0x07] and cursor == (2, 1))
    print("blank in its own colours, *Break* once, cursor at row 2 column 1:",
          "yes" if given_back else "no")
    ok = ok and given_back
    shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
