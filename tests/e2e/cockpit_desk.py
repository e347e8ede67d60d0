#!/usr/bin/env python3
"""A desk in the browser: a program run as a test user's login shell in Cockpit's terminal page,
in headless Chromium, typed into with real key events and read back from xterm.js's buffer.

Starts Cockpit's web service on 127.0.0.1 only (as systemd would: cockpit-ws --no-tls), creates
a user whose login shell is LOGIN_SHELL with a random password, logs in through Cockpit's login
page (PAM), opens the terminal page, then plays STEPS: each step types its keys, waits for its
text at its row and column (on the row 0: for the terminal's session to end; on the row -1 it
closes the page, as a lost connection would, and waits for the user's program named by its text,
then its Cockpit session, to end) and, when it has a name, writes the screen to OUT/<name>.cells and a screenshot to OUT/<name>.png. The user,
the service and the browser are gone at the end, whatever happened.

    python3 cockpit_desk.py STEPS LOGIN_SHELL OUT [FOLDER...]
        FOLDER: given to the test user before it logs in; the first is its home

STEPS has one step a line, tab-separated: name (or "-"), how its keys come ("type": a key event
each, a character or what xterm sends for a key of SPECIAL_KEYS; "paste": pasted at once), row,
column, keys (each hex-encoded UTF-8, separated by commas) and text (hex-encoded UTF-8). A .cells
file has one cell a line: row, column, foreground, background (the suite's palette numbers, -1
the terminal's default, -2 a colour outside the sixteen) and the cell's text hex-encoded (empty:
the second half of a wide character). Exits 0 when every step was
seen, 1 with the reason on stderr when one was not.
"""
import base64
import json
import os
import pwd
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

COCKPIT_WS = "/usr/lib/cockpit/cockpit-ws"
STEP_TIMEOUT_S = 20
# The window's first size; the terminal is then fitted to 80x25 cells.
WINDOW = (1200, 900)
# xterm.js's colour numbers are ANSI's; the suite's palette orders the eight otherwise.
PALETTE_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


# The keys other than characters, by what xterm sends for them.
SPECIAL_KEYS = {
    "\r": {"key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13, "text": "\r"},
    " ": {"key": " ", "code": "Space", "windowsVirtualKeyCode": 32, "text": " "},
    "\x7f": {"key": "Backspace", "code": "Backspace", "windowsVirtualKeyCode": 8},
    "\x1b[D": {"key": "ArrowLeft", "code": "ArrowLeft", "windowsVirtualKeyCode": 37},
    "\x1b[C": {"key": "ArrowRight", "code": "ArrowRight", "windowsVirtualKeyCode": 39},
    "\x1b[H": {"key": "Home", "code": "Home", "windowsVirtualKeyCode": 36},
    "\x1b[F": {"key": "End", "code": "End", "windowsVirtualKeyCode": 35},
    "\x1b[3~": {"key": "Delete", "code": "Delete", "windowsVirtualKeyCode": 46},
    "\x03": {"key": "c", "code": "KeyC", "windowsVirtualKeyCode": 67, "modifiers": 2},
}


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(condition, timeout_s, what):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


class Browser:
    """Headless Chromium driven over its DevTools protocol on a pipe (fds 3 and 4 in the browser:
    one JSON message after another, each ended by a NUL)."""

    def __init__(self, profile, log):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        def as_fds_3_and_4():
            read_end, write_end = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)

        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--remote-debugging-pipe",
             "--user-data-dir=" + profile, "--no-first-run", "--disable-gpu",
             "--window-size=%d,%d" % WINDOW, "about:blank"],
            preexec_fn=as_fds_3_and_4, close_fds=False, stdin=subprocess.DEVNULL, stdout=log,
            stderr=subprocess.STDOUT)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.pending = b""
        self.last_id = 0
        self.session = None

    def call(self, method, params=None, session=True):
        self.last_id += 1
        message = {"id": self.last_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.pending:
                chunk = os.read(self.from_browser, 1 << 20)
                if not chunk:
                    raise Failure("the browser closed its pipe")
                self.pending += chunk
            text, self.pending = self.pending.split(b"\0", 1)
            reply = json.loads(text)
            if reply.get("id") == self.last_id:
                if "error" in reply:
                    raise Failure("%s: %s" % (method, reply["error"]))
                return reply["result"]

    def open_page(self):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": target["targetId"], "flatten": True},
                                 session=False)["sessionId"]

    def evaluate(self, expression):
        reply = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                               "awaitPromise": True})
        if "exceptionDetails" in reply:
            raise Failure("script failed: %s" % reply["exceptionDetails"])
        return reply["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", {"url": url})

    def screenshot(self, path):
        # xterm.js draws the buffer on its next animation frames: the picture is taken after.
        self.evaluate("new Promise(done => requestAnimationFrame(() => "
                      "requestAnimationFrame(() => done(true))))")
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def key(self, key):
        """One key pressed and let go, as a keyboard sends it: `key` is a character or what
        xterm sends for a key of SPECIAL_KEYS."""
        if key in SPECIAL_KEYS:
            down = dict(SPECIAL_KEYS[key])
        else:
            code = ord(key.upper()) if key.isalnum() and key.isascii() else 0
            down = {"key": key, "text": key, "windowsVirtualKeyCode": code}
        self.call("Input.dispatchKeyEvent", dict(down, type="keyDown"))
        up = {name: value for name, value in down.items() if name != "text"}
        self.call("Input.dispatchKeyEvent", dict(up, type="keyUp"))

    def paste(self, text):
        """`text` pasted into the terminal, as from the clipboard (its line ends as a document's)."""
        self.evaluate("""(() => {
          const data = new DataTransfer();
          data.setData('text/plain', %s);
          document.querySelector('.xterm-helper-textarea').dispatchEvent(
              new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
        })()""" % json.dumps(text.replace("\r", "\n")))

    def close_page(self):
        target = self.call("Target.getTargets", session=False)["targetInfos"]
        for info in target:
            if info["type"] == "page":
                self.call("Target.closeTarget", {"targetId": info["targetId"]}, session=False)
        self.session = None

    def close(self):
        try:
            self.call("Browser.close", session=False)
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
            self.process.wait()


# The xterm.js terminal of Cockpit's terminal page: the React component that owns it keeps it.
FIND_TERMINAL = r"""
(() => {
  if (window.deskTerminal) return true;
  // xterm.js opens its own element inside the one the component renders and refers to.
  const element = document.querySelector('.terminal.xterm');
  const owner = element && element.parentElement;
  const fiberKey = owner && Object.keys(owner).find(k => k.startsWith('__reactFiber'));
  for (let fiber = fiberKey && owner[fiberKey]; fiber; fiber = fiber.return) {
    if (fiber.stateNode && fiber.stateNode.terminal && fiber.stateNode.terminal.buffer) {
      window.deskTerminal = fiber.stateNode.terminal;
      return true;
    }
  }
  return false;
})()
"""

READ_SCREEN = r"""
(() => {
  const t = window.deskTerminal, buffer = t.buffer.active, cell = buffer.getNullCell();
  const colour = (palette, rgb, number) => palette ? number : (rgb ? -2 : -1);
  const rows = [];
  for (let y = 0; y < t.rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y), cells = [];
    for (let x = 0; x < t.cols; ++x) {
      line.getCell(x, cell);
      let fg = colour(cell.isFgPalette(), cell.isFgRGB(), cell.getFgColor());
      let bg = colour(cell.isBgPalette(), cell.isBgRGB(), cell.getBgColor());
      if (cell.isInverse()) [fg, bg] = [bg, fg];
      cells.push([cell.getWidth() === 0 ? '' : (cell.getChars() || ' '), fg, bg]);
    }
    rows.push(cells);
  }
  return {rows: rows, cols: t.cols, lines: t.rows, buffer: buffer.type};
})()
"""


def palette_of(number):
    if number < 0:
        return number
    if number < 16:
        return PALETTE_OF_ANSI[number & 7] + (number & 8)
    return -2


def text_at(screen, row, column, text):
    cells = screen["rows"][row - 1][column - 1:]
    return "".join(cell[0] for cell in cells).startswith(text)


def write_cells(screen, path):
    with open(path, "w") as file:
        for row, cells in enumerate(screen["rows"], 1):
            for column, (text, fg, bg) in enumerate(cells, 1):
                file.write("%d\t%d\t%d\t%d\t%s\n" % (row, column, palette_of(fg), palette_of(bg),
                                                      text.encode().hex()))


def read_steps(path):
    steps = []
    with open(path) as file:
        for line in file:
            name, how, row, column, keys, text = line.rstrip("\n").split("\t")
            keys = [bytes.fromhex(key).decode() for key in keys.split(",") if key]
            steps.append((name, how, int(row), int(column), keys,
                          bytes.fromhex(text).decode()))
    return steps


def start_cockpit(log):
    port = free_port()
    service = subprocess.Popen([COCKPIT_WS, "--no-tls", "--address=127.0.0.1", "--port",
                                str(port)], stdin=subprocess.DEVNULL, stdout=log,
                               stderr=subprocess.STDOUT)

    def answers():
        try:
            return urllib.request.urlopen("http://127.0.0.1:%d/" % port, timeout=2).status == 200
        except OSError:
            return False

    wait_for(answers, 20, "Cockpit's web service")
    return service, port


def create_user(login_shell, folders):
    name = "desk%s" % secrets.token_hex(3)
    password = secrets.token_hex(12)
    subprocess.run(["useradd", "--no-create-home", "--home-dir", folders[0], "--shell",
                    login_shell, name], check=True)
    subprocess.run(["chpasswd"], input="%s:%s\n" % (name, password), text=True, check=True)
    for folder in folders:
        shutil.chown(folder, user=name)
    return name, password


def processes_of(name, command=None):
    """The processes of the user `name` (whose command is `command`, when given)."""
    uid = pwd.getpwnam(name).pw_uid
    owned = []
    for entry in os.listdir("/proc"):
        try:
            if not entry.isdigit() or os.stat("/proc/" + entry).st_uid != uid:
                continue
            with open("/proc/%s/comm" % entry) as comm:
                if command is None or comm.read().strip() == command:
                    owned.append(int(entry))
        except OSError:
            pass
    return owned


def remove_user(name):
    """Removes the test user (its home is the caller's folder). What its session left running
    (the session bus Cockpit's bridge starts where no systemd ends a session's processes) is
    given a few seconds, then ended, and named."""
    try:
        wait_for(lambda: not processes_of(name), 10, "the test user's processes to end")
    except Failure:
        for pid in processes_of(name):
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as cmdline:
                    command = cmdline.read().replace(b"\0", b" ").decode(errors="replace")
                os.kill(pid, signal.SIGKILL)
                print("cockpit desk: ended %d, left by the session: %s" % (pid, command.strip()))
            except OSError:
                pass
        wait_for(lambda: not processes_of(name), 10, "the test user's processes to end")
    finally:
        subprocess.run(["userdel", name], check=False)


def log_in(browser, port, name, password):
    """Types the user's name and password into Cockpit's login page and presses ENTER."""
    browser.navigate("http://127.0.0.1:%d/" % port)
    # The page shows its form once its script has started: what is typed before is lost.
    wait_for(lambda: browser.evaluate("(() => { const b = document.getElementById('login-button');"
                                      " return !!b && b.offsetParent !== null; })()"), 20,
             "the login page")
    for field, value in (("login-user-input", name), ("login-password-input", password)):
        browser.evaluate("document.getElementById('%s').focus()" % field)
        for character in value:
            browser.key(character)
        typed = browser.evaluate("document.getElementById('%s').value" % field)
        if typed != value:
            raise Failure("the login page's %s took %r of %r" % (field, typed, value))
    browser.key("\r")
    wait_for(lambda: browser.evaluate("location.pathname !== '/'"), 30,
             "the login to go through")


def open_terminal(browser, port):
    browser.navigate("http://127.0.0.1:%d/cockpit/@localhost/system/terminal.html" % port)
    wait_for(lambda: browser.evaluate(FIND_TERMINAL), 30, "the terminal page's xterm.js")


def fit_to_80x25(browser):
    """Sizes the window so that the page's terminal has 80 columns and 25 rows."""
    width, height = WINDOW
    for _ in range(4):
        size = browser.evaluate("""(() => {
          const d = window.deskTerminal._core._renderService.dimensions.css.cell;
          return [window.deskTerminal.cols, window.deskTerminal.rows, d.width, d.height];
        })()""")
        columns, rows, cell_width, cell_height = size
        if (columns, rows) == (80, 25):
            print("cockpit desk: 80x25 cells of %.2fx%.2f px in a page of %dx%d px" %
                  (cell_width, cell_height, width, height))
            return
        width += int((80 - columns) * cell_width) + (1 if columns < 80 else -1)
        height += int((25 - rows) * cell_height) + (1 if rows < 25 else -1)
        browser.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height,
                                                            "deviceScaleFactor": 1,
                                                            "mobile": False})
        time.sleep(0.5)
    raise Failure("the terminal is %dx%d, not 80x25" % (size[0], size[1]))


def hang_up(browser, user, command):
    """Closes the page, as a desk's browser tab is closed or its connection lost, and waits for
    the test user's program `command`, then the user's session (its Cockpit bridge), to end."""
    if not processes_of(user, command):
        raise Failure("%s is not running before its page closes" % command)
    closed = time.monotonic()
    browser.close_page()
    wait_for(lambda: not processes_of(user, command), 60, command + " to end after its page closed")
    print("cockpit desk: %s ended %.1f s after its page closed" % (command,
                                                                   time.monotonic() - closed))
    wait_for(lambda: not processes_of(user, "cockpit-bridge"), 60,
             "the session to end after its page closed")
    print("cockpit desk: the session ended %.1f s after its page closed" % (time.monotonic() -
                                                                            closed))


def play(browser, steps, out, user):
    for name, how, row, column, keys, text in steps:
        if how == "paste":
            browser.paste("".join(keys))
        else:
            for key in keys:
                browser.key(key)
        if row < 0:
            hang_up(browser, user, text)
        elif row == 0:
            wait_for(lambda: "disconnected" in browser.evaluate("document.body.innerText").lower()
                     or browser.evaluate(READ_SCREEN)["buffer"] == "normal", STEP_TIMEOUT_S,
                     "the session to end")
            time.sleep(0.5)
        else:
            wait_for(lambda: text_at(browser.evaluate(READ_SCREEN), row, column, text),
                     STEP_TIMEOUT_S, "%r at %d,%d after %r" % (text, row, column, keys))
        if name != "-":
            screen = browser.evaluate(READ_SCREEN)
            write_cells(screen, os.path.join(out, name + ".cells"))
            browser.screenshot(os.path.join(out, name + ".png"))


def main():
    steps_path, login_shell, out = sys.argv[1:4]
    folders = sys.argv[4:]
    steps = read_steps(steps_path)
    scratch = tempfile.mkdtemp(prefix="cockpit-desk-")
    started = time.monotonic()
    service = browser = user = None
    with open(os.path.join(out, "cockpit-ws.log"), "w") as service_log, \
            open(os.path.join(out, "chromium.log"), "w") as browser_log:
        try:
            service, port = start_cockpit(service_log)
            user, password = create_user(login_shell, folders)
            browser = Browser(os.path.join(scratch, "profile"), browser_log)
            browser.open_page()
            log_in(browser, port, user, password)
            open_terminal(browser, port)
            fit_to_80x25(browser)
            play(browser, steps, out, user)
            print("cockpit desk: %d steps in %.1f s" % (len(steps), time.monotonic() - started))
            return 0
        except Failure as failure:
            if browser:
                try:
                    browser.screenshot(os.path.join(out, "failure.png"))
                    print(browser.evaluate("document.body.innerText"), file=sys.stderr)
                except Failure:
                    pass
            print("cockpit desk: %s" % failure, file=sys.stderr)
            return 1
        finally:
            if browser:
                browser.close()
            if service:
                service.terminate()
                service.wait()
            if user:
                remove_user(user)
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
