"""The windowed interface used as a desktop user uses it: the real program
under Xvfb with the openbox window manager, driven by the keyboard and the
mouse through xdotool.

- Every window the session opens lies wholly on the screen, frame included,
  the main window too when a start-up command file draws in it before the
  window manager has framed it.
- Alt+letter opens a menu, a letter picks an entry, Return presses a
  dialog's default button (the Exit question ends the session); Alt alone
  puts the keyboard into the menu bar.
- A run started from the Run dialog ends and its display follows the window
  (what it costs beside a command-file run is measured by
  windows/bench/dialog_run_cost.py, not here).
- Abort in the interrupt box ends a long run, the box is painted while the
  run goes on, its progress bar moves, and the session goes on afterwards;
  Escape in the box ends a run as Abort does.
- A print job sent to the PDF printer is a complete file while the program
  still runs.

Usage: desktop_session_test.py PROGRAM"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, by_mnemonics, pdf_pages  # noqa: E402

program = os.path.abspath(sys.argv[1])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


MODEL = """create variable r 'resistance' distribution normal mean-std 200 20
create variable s 'load effect' distribution normal mean-std 100 30
create function margin 'safety margin R - S' formula ( include r 'resistance' s 'load effect' ) 'r - s'
create variable m 'safety margin' function margin r s
create event fail 'resistance exceeded' single m < 0
define analysis-option seeds specify 11 22 33
define probability-simulation monte-carlo simulations {samples}
select analysis-method probability-analysis monte-carlo-simulation central-normal
"""
SAMPLES = 3_000_000
# What the first session does before the run, and the second one too.
SETUP = ("set display destination file\nset plot format windows-printer\n"
         "display distribution ( r s ) density\nprint variable r\n"
         "set display destination screen\ndisplay distribution ( r s ) density\n")


def frames_on_screen(desk, windows):
    for name, window in windows.items():
        frame = desk.frame(window)
        check(desk.on_screen(window), f"{name}: frame {frame} not wholly on the {desk.width}x{desk.height} screen")


def exit_by_keyboard(desk, process, keys=("alt+f", "x")):
    """File > Exit by its mnemonics; Return presses the question's OK."""
    question = by_mnemonics(desk, desk.main_window(), list(keys), "^KESTRA$|^Exit$")
    frames_on_screen(desk, {"Exit question": question})
    desk.key("Return")
    try:
        return process.wait(20)
    except subprocess.TimeoutExpired:
        return None


def pdf_complete(desk, name):
    path = desk.path(name)
    if not os.path.exists(path):
        return f"{name} missing"
    with open(path, "rb") as f:
        data = f.read()
    if not data.rstrip().endswith(b"%%EOF"):
        return f"{name}: {len(data)} bytes, no %%EOF"
    if not pdf_pages(path):
        return f"{name}: pdfinfo reads no pages"
    render = subprocess.run(["pdftoppm", "-r", "20", "-singlefile", path, desk.path("page")],
                            capture_output=True, text=True)
    if render.returncode != 0 or render.stderr.strip():
        return f"{name}: pdftoppm: {render.stderr.strip()}"
    return None


# 1. The dialog run, the menus, the frames and the PDF printer.
desk = Desktop(program, "desktop-run")
try:
    with open(desk.path("setup.jnl"), "w") as f:
        f.write(MODEL.format(samples=SAMPLES))
        f.write(SETUP)
    process = desk.start("/NAME=d", "/STATUS=NEW", "/COMMAND-FILE=setup.jnl")
    main = desk.main_window()
    desk.settle()
    desk.screenshot("desktop_main_window")
    frames_on_screen(desk, {"main window": main, "Print window": desk.window("Print$")})
    # The print job of the command file is a whole PDF file now, while the
    # program runs on.
    problem = pdf_complete(desk, "d-001.pdf")
    check(problem is None, f"print job: {problem}")
    # Alt+A opens Analysis; R picks Run Analysis, P Probability.
    dialog = by_mnemonics(desk, main, ["alt+a", "r", "p"], "^Probability Analysis$|^Run Probability Analysis$",
                          shot="desktop_menu_open")
    frames_on_screen(desk, {"Run Probability dialog": dialog})
    desk.screenshot("desktop_run_dialog")
    desk.key("Return")
    desk.settle()
    desk.screenshot("desktop_after_run")
    # The display in the graphics pane follows the window: enlarged, the
    # pane grows and the picture fills it (no old picture in a corner).
    def pane(shot):
        left, top, width, height = desk.inside(main)
        black = shot.box_of(left, top, width, height, lambda r, g, b: r + g + b == 0)
        return black
    before_pane = pane(desk.screenshot("desktop_display_before_resize"))
    desk.run(["xdotool", "windowsize", main, "900", "740"], check=True)
    time.sleep(1.0)
    after_shot = desk.screenshot("desktop_display_after_resize")
    after_pane = pane(after_shot)
    check(before_pane is not None and after_pane is not None, "no graphics pane in the main window")
    if before_pane and after_pane:
        l, t, r, b = after_pane
        check(r - l > before_pane[2] - before_pane[0], f"the pane did not grow: {before_pane} -> {after_pane}")
        ink = after_shot.box_of(l, t, r - l + 1, b - t + 1, lambda r_, g, b_: r_ + g + b_ > 200)
        check(ink is not None and ink[2] - ink[0] > 0.9 * (r - l) and ink[3] - ink[1] > 0.9 * (b - t),
              f"the picture does not fill the enlarged pane {after_pane}: ink {ink}")
    code = exit_by_keyboard(desk, process)
    check(code == 0, f"exit by the keyboard: code {code}")
finally:
    desk.close()

# 2. Abort ends a long run; the box is painted meanwhile. The command file
# draws in the main window before any other window shows, as soon as the
# window is mapped: its frame is still on the screen.
desk = Desktop(program, "desktop-abort")
try:
    with open(desk.path("setup.jnl"), "w") as f:
        f.write(MODEL.format(samples=1_000_000_000))
        f.write("display distribution ( r s ) density\n")
    process = desk.start("/NAME=d", "/STATUS=NEW", "/COMMAND-FILE=setup.jnl")
    main = desk.main_window()
    desk.settle()
    frames_on_screen(desk, {"main window drawn in at start": main})
    desk.screenshot("desktop_main_window_drawn_at_start")
    by_mnemonics(desk, main, ["alt+a", "r", "p"], "^Probability Analysis$|^Run Probability Analysis$")
    desk.key("Return")
    box = desk.window("^Interrupt$", 10)
    time.sleep(0.5)
    frames_on_screen(desk, {"interrupt box": box})
    left, top, width, height = desk.frame(box)
    shot = desk.screenshot("desktop_interrupt_box")
    check(shot.dark(left, top, width, height) > 0.01, "the interrupt box is not painted during the run")
    check(process.poll() is None and desk.cpu() > 0, "the run ended before Abort")
    # The progress bar moves while the run goes on: its count (and the time
    # left) change between two looks at the box's inside.
    time.sleep(1.5)
    later = desk.screenshot("desktop_interrupt_box_later")
    bx, by, bw, bh = desk.inside(box)
    changed = sum(1 for yy in range(by, by + bh) for xx in range(bx, bx + bw)
                  if shot.pixel(xx, yy) != later.pixel(xx, yy))
    check(changed > 20, f"the interrupt box shows no progress: {changed} pixels changed in 1.5 s")
    # Abort is the box's first button, at the left of its bottom row: its
    # word is the lowest line of ink in the left third of the box (the
    # progress text stands above it).
    x, y, w, h = desk.inside(box)
    abort = shot.lowest_words(x, y, w // 3, h)
    check(abort is not None, "no Abort button in the lower left of the interrupt box")
    desk.click(*abort)
    pressed = time.monotonic()
    desk.settle(quiet=0.3, seconds=60)
    stopped = time.monotonic() - pressed - 0.3
    print(f"Abort stopped the run after {stopped:.2f} s")
    # A billion samples take minutes; a run that stopped within seconds was
    # stopped by Abort (how quickly is for the eye, not for a busy machine).
    check(process.poll() is None and stopped < 30, f"Abort took {stopped:.2f} s to stop the run")
    # Escape in the box stops a run as Abort does: the box shows with the
    # keyboard, and nothing leaves a run that cannot be stopped.
    desk.settle()
    dialog = by_mnemonics(desk, main, ["alt+a", "r", "p"], "^Probability Analysis$|^Run Probability Analysis$")
    desk.activate(dialog)
    desk.key("Return")
    box = desk.window("^Interrupt$", 10)
    time.sleep(0.5)
    check(process.poll() is None and desk.cpu() > 0, "the second run ended before Escape")
    desk.key("Escape")
    pressed = time.monotonic()
    desk.settle(quiet=0.3, seconds=60)
    stopped = time.monotonic() - pressed - 0.3
    print(f"Escape stopped the run after {stopped:.2f} s")
    check(process.poll() is None and stopped < 30, f"Escape took {stopped:.2f} s to stop the run")
    try:
        desk.gone(box)
    except RuntimeError:
        check(False, "the interrupt box stays after Escape")
    # Alt alone puts the keyboard into the menu bar and shows it: its first
    # menu, File, is lit in the highlight's blue (none before); Return then
    # opens it and X picks Exit.
    desk.activate(main)
    x, y, w, h = desk.inside(main)

    def lit_menu(shot):
        return shot.box_of(x, y, w, 22, lambda r, g, b: b > r + 60 and b > 120)

    check(lit_menu(desk.screenshot("desktop_menu_bar")) is None, "a menu is lit before Alt")
    desk.key("alt")
    try:
        lit = desk.wait_for(lambda: lit_menu(desk.screenshot("desktop_alt_alone")), 10, "a lit menu after Alt")
        check(lit[0] < x + 60, f"Alt lit {lit}, not the first menu of the bar at x = {x}")
    except RuntimeError as e:
        check(False, f"Alt alone: {e}")
    desk.key("Escape")
    code = exit_by_keyboard(desk, process, ("alt", "Return", "x"))
    check(code == 0, f"exit after Abort: code {code}")
    reopened = subprocess.run([program, "/INTERFACE=LINE", "/NAME=d", "/STATUS=OLD"], input="exit\n",
                              capture_output=True, text=True, cwd=desk.folder, env=desk.env, timeout=60)
    check(reopened.returncode == 0, f"the model after Abort does not reopen: {reopened.stdout[-300:]}")
finally:
    desk.close()

if failures:
    sys.exit(1)
print("PASS")
