"""The main window and its dialogs used as a desktop user uses them: the real
program under Xvfb with the openbox window manager, driven by the keyboard
through xdotool, the screen read with scrot.

- The main window first opens at three fifths of a 1600 x 1000 screen, and
  at the next start where the last session left it; a place off the screen
  is pulled back onto it.
- The conventional menu letters work from the keyboard: Alt+V then C opens
  Create, E Delete, D the Display menu (whose O opens the one-dimensional
  distribution display); Alt+F then S the printer, P Plot, X Exit.
- A dialog opens beside the main window, covering no more of it than the
  screen's room beside it forces (the console's text at its left stays in
  view), and takes the keyboard in its first field; opened again, in the
  field last used; its message box stands over it.
- File > Plot writes the file chosen in Select Printer, a second plot the
  same name numbered, and the console names each file.
- Alt+R then P then A prints All of the result (not Analysis Settings) into
  the Print window, and two Print All there give two files.
- The title-bar close asks what File > Exit asks: Escape keeps the session,
  Return ends it with the model kept.
- A session ended maximised opens maximised, and made normal the window
  goes back to its kept place.
- Delete Result's caption stands whole in its title bar; choosing Monte
  Carlo in Select Analysis Method leaves OK where it was; the Print window
  opens beside the main window, not over its console.

Usage: desktop_window_test.py PROGRAM"""

import os
import re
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


SETUP = """create variable r 'resistance' distribution normal mean-std 200 20
create variable s 'load effect' distribution normal mean-std 100 30
create function margin 'safety margin R - S' formula ( include r 'resistance' s 'load effect' ) 'r - s'
create variable m 'safety margin' function margin r s
create event fail 'resistance exceeded' single m < 0
run probability-analysis named-event fail
set plot format windows-printer
display distribution ( r s ) density
"""
QUESTION = "^KESTRA$|^Exit$"


def overlap(a, b):
    """The area two rectangles (left, top, width, height) share."""
    width = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    height = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return max(width, 0) * max(height, 0)


def typed_row(desk, dialog, text):
    """Types the text and gives the middle row of what changed in the
    dialog's inside (the field the keyboard is in), None when nothing did."""
    x, y, w, h = desk.inside(dialog)
    before = desk.screenshot("window_before_typing")
    desk.run(["xdotool", "type", "--delay", "50", text], check=True)
    time.sleep(0.5)
    after = desk.screenshot("window_after_typing")
    rows = [yy for yy in range(y, y + h) if any(before.pixel(xx, yy) != after.pixel(xx, yy)
                                                   for xx in range(x, x + w, 2))]
    return (rows[0] + rows[-1]) // 2 if rows else None


def caption_columns(shot, frame, inside):
    """The caption's bright ink in the title bar, column by column: for each
    column of the frame the rows (from the frame's top) of its bright
    pixels."""
    left, top, width, _ = frame
    return [tuple(y - top for y in range(top + 2, inside[1] - 2) if sum(shot.pixel(x, y)) > 690)
            for x in range(left, left + width)]


def caption_whole(desk, window, name):
    """Whether the window manager writes the window's caption whole: the
    caption as it stands in the bar of the window made 300 pixels wider (the
    ink around the bar's middle) is found, column for column, in its bar at
    the window's own width; a caption cut short ("Delet...Result") is not."""
    x, y, w, h = desk.inside(window)
    narrow = caption_columns(desk.screenshot(name), desk.frame(window), desk.inside(window))
    desk.run(["xdotool", "windowsize", "--sync", window, str(w + 300), str(h)], check=True)
    time.sleep(0.5)
    wide = caption_columns(desk.screenshot(name + "_wide"), desk.frame(window), desk.inside(window))
    desk.run(["xdotool", "windowsize", "--sync", window, str(w), str(h)], check=True)
    inked = [k for k, rows in enumerate(wide) if rows]
    if not inked:
        return False
    middle = min(inked, key=lambda k: abs(k - len(wide) // 2))
    first = last = middle
    while any(wide[k] for k in range(max(first - 10, 0), first)):
        first -= 1
    while any(wide[k] for k in range(last + 1, min(last + 11, len(wide)))):
        last += 1
    caption = wide[first:last + 1]
    return any(narrow[k:k + len(caption)] == caption for k in range(len(narrow) - len(caption) + 1))


def double_click_title(desk, window):
    """The window manager's title bar double-click: maximise or restore."""
    left, top, width, _ = desk.frame(window)
    desk.run(["xdotool", "mousemove", str(left + width // 3), str(top + 8), "click", "--repeat", "2",
              "--delay", "80", "1"], check=True)
    time.sleep(1.0)


def maximised(desk, window):
    state = desk.run(["xprop", "-id", window, "_NET_WM_STATE"])
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def kept_place(desk):
    with open(desk.path(".config/kestra/window.conf")) as f:
        for line in f:
            words = line.split()
            if words and words[0] == "main-window":
                return tuple(int(v) for v in words[1:])
    return None


def close_by_title_bar(desk, process, main):
    """Alt+F4, the window manager's close, then Return on the question."""
    desk.activate(main)
    desk.key("alt+F4")
    desk.window(QUESTION, 10)
    desk.key("Return")
    try:
        return process.wait(20)
    except subprocess.TimeoutExpired:
        return None


desk = Desktop(program, "desktop-window", 1600, 1000)
try:
    # 1. The first start: three fifths of the screen, wholly on it.
    process = desk.start("/NAME=d", "/STATUS=NEW")
    main = desk.main_window()
    desk.settle()
    desk.screenshot("window_first_start")
    _, _, width, height = desk.inside(main)
    check(abs(width - 960) <= 2 and abs(height - 600) <= 2,
          f"first start: inside {width} x {height}, not 3/5 of 1600 x 1000")
    check(desk.on_screen(main), f"first start: frame {desk.frame(main)} not on the screen")

    # 2. A dialog beside the main window (covering only what the screen's
    # room beside it forces), the keyboard in its first field, and again in
    # the field last used.
    dialog = by_mnemonics(desk, main, ["alt+v", "c"], "^Create Variable$")
    time.sleep(0.5)
    desk.screenshot("window_dialog_beside")
    outer, box = desk.frame(main), desk.frame(dialog)
    room = max(outer[0], desk.width - outer[0] - outer[2])
    covered = overlap(box, outer) // max(min(box[3], outer[3]), 1)
    check(covered <= max(box[2] - room, 0) and box[0] >= outer[0] + outer[2] // 2,
          f"Create Variable {box} covers more of the main window {outer} than the room beside it forces")
    check(desk.on_screen(dialog), f"Create Variable {box} not on the screen")
    first = typed_row(desk, dialog, "abc")
    desk.key("Tab")
    second = typed_row(desk, dialog, "xyz")
    check(first is not None and second is not None and second > first,
          f"typing went to rows {first} and {second}, not to the first field and the one under it")
    desk.key("Escape")
    desk.gone(dialog)
    dialog = by_mnemonics(desk, main, ["alt+v", "c"], "^Create Variable$")
    time.sleep(0.5)
    again = typed_row(desk, dialog, "q")
    check(again is not None and second is not None and abs(again - second) <= 3,
          f"opened again, typing went to row {again}, not to the field last used (row {second})")
    desk.screenshot("window_dialog_again")
    # A value that is no number: the message box stands over the dialog,
    # not at the screen's centre.
    for _ in range(5):
        desk.key("Tab")
        time.sleep(0.1)
    desk.run(["xdotool", "type", "--delay", "50", "xx"], check=True)
    desk.key("Return")
    box = desk.window("^KESTRA$", 10)
    time.sleep(0.3)
    desk.screenshot("window_message_box")
    left, top, w, h = desk.frame(box)
    middle = (left + w // 2, top + h // 2)
    d = desk.frame(dialog)
    check(d[0] <= middle[0] <= d[0] + d[2] and d[1] <= middle[1] <= d[1] + d[3],
          f"the message box {desk.frame(box)} does not stand over its dialog {d}")
    desk.key("Return")
    desk.gone(box)
    desk.activate(dialog)
    desk.key("Escape")
    desk.gone(dialog)

    # 3. The title-bar close asks: Escape keeps the session, Return ends it,
    # the model kept and the window's place with it.
    desk.activate(main)
    desk.key("alt+F4")
    question = desk.window(QUESTION, 10)
    desk.screenshot("window_close_question")
    desk.key("Escape")
    desk.gone(question)
    time.sleep(0.5)
    check(process.poll() is None, "Escape in the question ended the session")
    frame_before = desk.frame(main)
    code = close_by_title_bar(desk, process, main)
    check(code == 0, f"the title-bar close's question: exit code {code}")
    kept = kept_place(desk)
    check(kept is not None and kept[:2] == frame_before[:2],
          f"kept place {kept}, the frame was at {frame_before}")
    reopened = subprocess.run([program, "/INTERFACE=LINE", "/NAME=d", "/STATUS=OLD"], input="exit\n",
                              capture_output=True, text=True, cwd=desk.folder, env=desk.env, timeout=60)
    check(reopened.returncode == 0, f"the model after the close does not reopen: {reopened.stdout[-300:]}")

    # 4. The next start opens where the last session left the window, and a
    # place beyond the screen is pulled back onto it.
    for line, expected in (("main-window 300 200 800 600", (300, 200, 800, 600)),
                           ("main-window 5000 4000 800 600", None)):
        with open(desk.path(".config/kestra/window.conf"), "w") as f:
            f.write(line + "\n")
        process = desk.start("/NAME=d", "/STATUS=OLD")
        main = desk.main_window()
        desk.settle()
        left, top, _, _ = desk.frame(main)
        _, _, width, height = desk.inside(main)
        if expected:
            desk.screenshot("window_kept_place")
            check((left, top, width, height) == expected, f"{line}: opened at {(left, top, width, height)}")
        check(desk.on_screen(main), f"{line}: frame {desk.frame(main)} not on the screen")
        check(close_by_title_bar(desk, process, main) == 0, f"{line}: the session did not end")

    # 4a. A session that ends maximised opens maximised at the next start,
    # and made normal the window returns to the place it had before.
    with open(desk.path(".config/kestra/window.conf"), "w") as f:
        f.write("main-window 300 200 800 600\n")
    process = desk.start("/NAME=d", "/STATUS=OLD")
    main = desk.main_window()
    desk.settle()
    double_click_title(desk, main)
    check(maximised(desk, main), "a double click on the title bar did not maximise the main window")
    check(close_by_title_bar(desk, process, main) == 0, "maximised: the session did not end")
    with open(desk.path(".config/kestra/window.conf")) as f:
        kept_text = f.read()
    check("main-window-maximised" in kept_text and kept_place(desk) == (300, 200, 800, 600),
          f"the maximised window's settings: {kept_text!r}")
    process = desk.start("/NAME=d", "/STATUS=OLD")
    main = desk.main_window()
    desk.settle()
    time.sleep(0.5)
    desk.screenshot("window_maximised_again")
    _, _, width, height = desk.inside(main)
    check(maximised(desk, main) and width >= desk.width - 10 and height >= desk.height - 60,
          f"the next start: {width} x {height}, maximised {maximised(desk, main)}")
    double_click_title(desk, main)
    left, top, _, _ = desk.frame(main)
    _, _, width, height = desk.inside(main)
    check(not maximised(desk, main) and (left, top, width, height) == (300, 200, 800, 600),
          f"made normal again: at {(left, top, width, height)}, not the kept (300, 200, 800, 600)")
    check(close_by_title_bar(desk, process, main) == 0, "made normal: the session did not end")

    # 5. The conventional letters of the Variable menu, with variables to
    # act on.
    with open(desk.path("setup.jnl"), "w") as f:
        f.write(SETUP)
    process = desk.start("/NAME=d", "/STATUS=OLD", "/COMMAND-FILE=setup.jnl")
    main = desk.main_window()
    desk.settle()
    deleting = by_mnemonics(desk, main, ["alt+v", "e"], "^Delete Variable$")
    desk.key("Escape")
    desk.gone(deleting)
    display = by_mnemonics(desk, main, ["alt+v", "d", "o"], "^Display Distribution$",
                           shot="window_variable_display")
    desk.key("Escape")
    desk.gone(display)

    # 5a. A dialog's caption stands whole in its title bar (Delete Result's
    # was cut to "Delet...Result"); Create Event's fields stand in one
    # column (the dialog test measures it; here it is seen).
    deleting = by_mnemonics(desk, main, ["alt+r", "l"], "^Delete Result$")
    time.sleep(0.5)
    check(caption_whole(desk, deleting, "window_delete_result"),
          f"Delete Result {desk.frame(deleting)}: its caption is cut short in the title bar")
    desk.activate(deleting)
    desk.key("Escape")
    desk.gone(deleting)
    creating = by_mnemonics(desk, main, ["alt+e", "c"], "^Create Event$")
    time.sleep(0.5)
    desk.screenshot("window_create_event")
    desk.key("Escape")
    desk.gone(creating)

    # 5b. Choosing Monte Carlo in Select Analysis Method adds its variant's
    # row in room kept for it: OK stays where it was, under the pointer.
    method = by_mnemonics(desk, main, ["alt+a", "s"], "^Select Analysis Method$")
    time.sleep(0.5)
    x, y, w, h = desk.inside(method)
    before = desk.screenshot("window_method_before").lowest_words(x, y, w, h)
    # The keyboard starts in the first drop-down (Distribution Analysis);
    # Tab goes to Probability Analysis, whose M picks Monte Carlo.
    desk.key("Tab")
    time.sleep(0.2)
    desk.run(["xdotool", "type", "--delay", "80", "M"], check=True)
    time.sleep(0.8)
    after_frame = desk.inside(method)
    after = desk.screenshot("window_method_after").lowest_words(*after_frame)
    check(before is not None and after is not None and abs(before[1] - after[1]) <= 1
          and after_frame[:2] == (x, y),
          f"choosing Monte Carlo moved the buttons' row from {before} to {after}")
    desk.activate(method)
    desk.key("Escape")
    desk.gone(method)

    # 6. Printing to the chosen file: the picture the command file drew,
    # plotted twice after Select Printer chose the file.
    printer = by_mnemonics(desk, main, ["alt+f", "s"], "^Printer$")
    chosen = desk.path("imp.pdf")
    desk.key("ctrl+a")
    desk.run(["xdotool", "type", "--delay", "20", chosen], check=True)
    desk.key("Return")
    desk.gone(printer)
    for _ in range(2):
        desk.activate(main)
        desk.key("alt+f")
        time.sleep(0.5)
        desk.key("p")
        desk.settle()
    time.sleep(1.0)
    numbered = sorted(name for name in os.listdir(desk.folder) if re.fullmatch(r"imp-\d{3}\.pdf", name))
    check(pdf_pages(chosen) == 1, f"File > Plot: {chosen} is not a one-page PDF file")
    check(len(numbered) == 1 and pdf_pages(desk.path(numbered[0])) == 1,
          f"the second plot: {numbered} beside imp.pdf, not one numbered PDF file")
    said = desk.output()
    check("imp.pdf" in said and all(name in said for name in numbered),
          f"the console does not name the printed files: {said[-600:]}")

    # 7. The Result menu's letters: P the Print menu, A its All (not
    # Analysis Settings), which fills the Print window with every report of
    # the result; that window's Print All twice gives two files.
    printed = by_mnemonics(desk, main, ["alt+r", "p", "a"], "Print$", shot="window_result_print")
    desk.settle()
    time.sleep(0.5)
    shot = desk.screenshot("window_print_all")
    # The Print window opens beside the main window, whose console (under
    # the picture after a display) it leaves in view, and wholly on the
    # screen.
    check(overlap(desk.frame(printed), desk.frame(main)) == 0 and desk.on_screen(printed),
          f"the Print window {desk.frame(printed)} covers the main window {desk.frame(main)} or leaves the screen")
    x, y, w, h = desk.inside(printed)
    # The window's buttons stand in its bottom row: the words of each are
    # a cluster of dark pixels; Print All is the third.
    columns = sorted({xx for yy in range(y + h - 30, y + h) for xx in range(x, x + w)
                      if sum(shot.pixel(xx, yy)) < 180})
    clusters = []
    for xx in columns:
        if clusters and xx - clusters[-1][-1] <= 12:
            clusters[-1].append(xx)
        else:
            clusters.append([xx])
    check(len(clusters) >= 3, f"no row of buttons under the Print window's text: {len(clusters)} words")
    before = set(os.listdir(desk.folder))
    if len(clusters) >= 3:
        word = clusters[2]
        row = [yy for yy in range(y + h - 30, y + h) if any(sum(shot.pixel(xx, yy)) < 180 for xx in word)]
        for _ in range(2):
            desk.click((word[0] + word[-1]) // 2, (row[0] + row[-1]) // 2)
            desk.settle()
    time.sleep(1.0)
    files = sorted(name for name in set(os.listdir(desk.folder)) - before if name.endswith(".pdf"))
    check(len(files) == 2 and all((pdf_pages(desk.path(name)) or 0) >= 1 for name in files),
          f"two Print All: {files}, not two PDF files")
    question = by_mnemonics(desk, main, ["alt+f", "x"], QUESTION)
    desk.key("Return")
    try:
        code = process.wait(20)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, f"File > Exit: exit code {code}")
finally:
    desk.close()

if failures:
    sys.exit(1)
print("PASS")
