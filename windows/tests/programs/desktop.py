"""A desktop for the program's windows: Xvfb with the openbox window manager,
the program started as a user starts it, driven with xdotool, and pictures of
the screen taken with scrot and read here (PNG, no imaging library needed).
Shared by the tests that use the windowed interface from outside."""

import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib

TICK = os.sysconf("SC_CLK_TCK")


class Desktop:
    """One X server with a window manager, in a folder of its own that holds
    everything the session writes (the runtime folder, the settings, the
    model); removed with the session unless `keep` names a folder for the
    pictures."""

    def __init__(self, program, name, width=1024, height=768):
        self.program = program
        self.width, self.height = width, height
        self.folder = tempfile.mkdtemp(prefix=f"kestra-{name}-")
        self.shots = os.environ.get("KESTRA_SHOTS")
        self.env = dict(os.environ)
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        ini = os.path.join(self.folder, "ini")
        os.mkdir(ini)
        # The settings folder inside the test's own: the window's kept place is
        # written there, never into the user's.
        self.env.update(XDG_RUNTIME_DIR=runtime, KESTRA_INI_DIR=ini, TMPDIR=self.folder, HOME=self.folder,
                        XDG_CONFIG_HOME=os.path.join(self.folder, ".config"))
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            piece = os.read(read, 16)
            if not piece:
                raise RuntimeError("Xvfb did not start")
            number += piece
        os.close(read)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.process = None
        self.manager = None
        self.start_window_manager()

    def start_window_manager(self):
        """A busy machine (a sanitized suite on two cores) may take many
        seconds to start the window manager, and now and then one never
        announces itself: it is started afresh then, and what it said is
        shown when none comes."""
        log = os.path.join(self.folder, "openbox.err")
        for _ in range(3):
            with open(log, "w") as err:
                self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, cwd=self.folder,
                                                stdout=subprocess.DEVNULL, stderr=err)
            try:
                self.wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
                    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), 40, "the window manager")
                return
            except RuntimeError:
                self.manager.kill()
                self.manager.wait()
        with open(log) as err:
            said = err.read().strip()
        self.close()
        raise RuntimeError(f"the window manager did not start in three tries of 40 s: {said}")

    # ---- the session ---------------------------------------------------------------------

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for p in (self.manager, self.server):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(self.folder, ignore_errors=True)

    def run(self, argv, check=False):
        done = subprocess.run(argv, env=self.env, cwd=self.folder, capture_output=True, text=True)
        if check and done.returncode != 0:
            raise RuntimeError(f"{argv}: {done.stderr}")
        return done.stdout

    def wait_for(self, test, seconds, what):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = test()
            if value:
                return value
            time.sleep(0.05)
        raise RuntimeError(f"waited {seconds} s for {what}")

    def start(self, *options):
        self.out = open(os.path.join(self.folder, "program.out"), "w")
        self.process = subprocess.Popen([self.program, *options], env=self.env, cwd=self.folder,
                                        stdin=subprocess.DEVNULL, stdout=self.out, stderr=subprocess.STDOUT)
        return self.process

    def output(self):
        self.out.flush()
        with open(os.path.join(self.folder, "program.out"), errors="replace") as f:
            return f.read()

    def path(self, name):
        return os.path.join(self.folder, name)

    # ---- windows -------------------------------------------------------------------------

    def window(self, title, seconds=20):
        """The id of the visible window whose title matches (a regular
        expression), waiting for it."""
        def found():
            ids = self.run(["xdotool", "search", "--onlyvisible", "--name", title]).split()
            return ids[-1] if ids else None
        return self.wait_for(found, seconds, f"a window named {title}")

    def main_window(self, seconds=20):
        """The main window: its title is the program's name and version
        alone. The text windows' titles begin the same way ("KESTRA 5.1-01
        Print"), and which of them a search lists last depends on how fast
        the command file ran."""
        return self.window("^KESTRA +[0-9][0-9.-]*$", seconds)

    def gone(self, window, seconds=5):
        self.wait_for(lambda: window not in self.run(["xdotool", "search", "--onlyvisible", "--name", "."]).split(),
                      seconds, f"window {window} to go")

    def frame(self, window):
        """The window's frame on the screen (left, top, width, height): its
        inside as xwininfo gives it, widened by the frame extents the window
        manager announces."""
        info = self.run(["xwininfo", "-id", window])
        value = {}
        for line in info.splitlines():
            key, _, rest = line.strip().partition(":")
            value[key] = rest.strip()
        left = int(value["Absolute upper-left X"])
        top = int(value["Absolute upper-left Y"])
        width, height = int(value["Width"]), int(value["Height"])
        extents = self.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"])
        l = r = t = b = 0
        if "=" in extents:
            l, r, t, b = (int(v) for v in extents.split("=", 1)[1].split(","))
        return left - l, top - t, width + l + r, height + t + b

    def inside(self, window):
        """The window's inside on the screen (left, top, width, height)."""
        value = {}
        for line in self.run(["xwininfo", "-id", window]).splitlines():
            key, _, rest = line.strip().partition(":")
            value[key] = rest.strip()
        return (int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"]), int(value["Width"]),
                int(value["Height"]))

    def on_screen(self, window):
        left, top, width, height = self.frame(window)
        return left >= 0 and top >= 0 and left + width <= self.width and top + height <= self.height

    def key(self, *keys):
        self.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)

    def click(self, x, y):
        self.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)

    def activate(self, window):
        self.run(["xdotool", "windowactivate", "--sync", window])

    # ---- the process -----------------------------------------------------------------------

    def cpu(self, process=None):
        """Seconds of processor time the program has used."""
        pid = (process or self.process).pid
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK

    def settle(self, process=None, quiet=0.4, seconds=120):
        """Waits until the program uses no processor time for `quiet`
        seconds; gives its processor time then."""
        end = time.monotonic() + seconds
        last = self.cpu(process)
        still = time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.05)
            now = self.cpu(process)
            if now > last + 0.011:
                last, still = now, time.monotonic()
            elif time.monotonic() - still >= quiet:
                return now
        raise RuntimeError("the program did not come to rest")

    # ---- pictures ------------------------------------------------------------------------------

    def screenshot(self, name):
        """The screen as a picture (scrot writes it as PPM); kept as PNG
        under KESTRA_SHOTS when that is set."""
        file = self.path(name + ".ppm")
        self.run(["scrot", "-o", file], check=True)
        picture = Picture(file)
        if self.shots:
            os.makedirs(self.shots, exist_ok=True)
            picture.save_png(os.path.join(self.shots, name + ".png"))
        return picture


class Picture:
    """A binary PPM file (P6, 8 bits)."""

    def __init__(self, file):
        with open(file, "rb") as f:
            data = f.read()
        fields, at = [], 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        assert fields[0] == b"P6" and int(fields[3]) == 255, fields
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = data[at + 1:at + 1 + 3 * self.width * self.height]

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return self.data[at], self.data[at + 1], self.data[at + 2]

    def dark(self, left, top, width, height, below=100):
        """The share of the rectangle's pixels darker than `below`."""
        count = total = 0
        for y in range(max(top, 0), min(top + height, self.height)):
            row = 3 * y * self.width
            for x in range(max(left, 0), min(left + width, self.width)):
                at = row + 3 * x
                total += 1
                count += self.data[at] + self.data[at + 1] + self.data[at + 2] < 3 * below
        return count / max(total, 1)

    def ink_centre(self, left, top, width, height, below=60):
        """The centre of the dark pixels in the rectangle, None without any."""
        xs, ys = [], []
        for y in range(max(top, 0), min(top + height, self.height)):
            row = 3 * y * self.width
            for x in range(max(left, 0), min(left + width, self.width)):
                at = row + 3 * x
                if self.data[at] + self.data[at + 1] + self.data[at + 2] < 3 * below:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2

    def lowest_words(self, left, top, width, height, below=60):
        """The centre of the lowest line of dark ink in the rectangle (a row
        of buttons under a window's texts), None without any."""
        rows = set()
        for y in range(max(top, 0), min(top + height, self.height)):
            row = 3 * y * self.width
            for x in range(max(left, 0), min(left + width, self.width)):
                at = row + 3 * x
                if self.data[at] + self.data[at + 1] + self.data[at + 2] < 3 * below:
                    rows.add(y)
                    break
        if not rows:
            return None
        last = first = max(rows)
        while first - 1 in rows:
            first -= 1
        return self.ink_centre(left, first, width, last - first + 1, below)

    def box_of(self, left, top, width, height, test):
        """The bounding box (left, top, right, bottom) of the pixels of the
        rectangle for which test(r, g, b) holds; None without any."""
        xs, ys = [], []
        for y in range(max(top, 0), min(top + height, self.height)):
            row = 3 * y * self.width
            for x in range(max(left, 0), min(left + width, self.width)):
                at = row + 3 * x
                if test(self.data[at], self.data[at + 1], self.data[at + 2]):
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return min(xs), min(ys), max(xs), max(ys)

    def save_png(self, file):
        stride = 3 * self.width
        raw = b"".join(b"\0" + self.data[y * stride:(y + 1) * stride] for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with open(file, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def pdf_pages(path):
    """The number of pages pdfinfo (poppler-utils) reads in the PDF file;
    None for a missing file or one it cannot read."""
    if not os.path.exists(path):
        return None
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True)
    found = re.search(r"Pages:\s+(\d+)", info.stdout)
    return int(found.group(1)) if info.returncode == 0 and found else None


def by_mnemonics(desk, window, keys, title, shot=None):
    """Opens a menu entry by its mnemonics (Alt+letter, then letters) and
    waits for the window it opens. A busy machine may take a letter before
    its menu is up, so the keys go again, more slowly, when nothing opens
    (Escape first closes what a lost letter left open)."""
    for pause in (0.3, 1.0, 2.5):
        desk.activate(window)
        desk.key(keys[0])
        for key in keys[1:]:
            time.sleep(pause)
            if shot:
                desk.screenshot(shot)
                shot = None
            desk.key(key)
        try:
            return desk.window(title, 10)
        except RuntimeError:
            for _ in range(3):
                desk.key("Escape")
                time.sleep(0.2)
    raise RuntimeError(f"{' '.join(keys)} opened no window named {title}")


def send(process, number):
    process.send_signal(number)


__all__ = ["Desktop", "Picture", "by_mnemonics", "pdf_pages", "send", "signal"]
