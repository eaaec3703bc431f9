"""The replay draws the display shown: an event display and its "Plot" into
one PostScript plot file, both pages rendered by Ghostscript; the display
area below the label band (whose clock may move on) is the same picture on
both pages, and it holds the diagram. The command lines that fix the axes
are given as well, so that the program is seen to take them.

  check_display_replay.py PROGRAM DATA_FOLDER [KEEP_FOLDER]
"""
import os
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import display_picture  # noqa: E402


def band_bottom(ink):
    """The row of the label band's lower line: the second of the lines that
    span the whole frame, counted from the top."""
    rows = ink.sum(axis=1)
    full = np.flatnonzero(rows >= 0.9 * rows.max())
    # Lines a few pixels thick: the first row of each run.
    starts = [int(r) for k, r in enumerate(full) if k == 0 or r > full[k - 1] + 1]
    return starts[1] if len(starts) > 1 else None


def check(program, data, folder):
    faults = []
    with open(os.path.join(data, 'event_display.jnl')) as f:
        model = f.read().splitlines()
    rc, out = display_picture.run_program(
        program, folder, 'replay', model + display_picture.display_settings('pic', (100, 300), (0, 0.025)) + ['display event u multiple',
                                                                                      'plot'])
    if rc != 0 or out.count('The display has been written to the plot file.') != 1:
        return ['the display and its plot: exit %d\n%s' % (rc, out)]
    ps = os.path.join(folder, 'pic.PS')
    if display_picture.pages(ps) != 2:
        return ['%d pages in the plot file, not 2' % display_picture.pages(ps)]
    shown = display_picture.render_page(folder, 'pic', 1)
    replayed = display_picture.render_page(folder, 'pic', 2)
    ink1 = np.any(shown.image < 200, axis=-1)
    ink2 = np.any(replayed.image < 200, axis=-1)
    band = band_bottom(ink1)
    if band is None or band != band_bottom(ink2):
        return ['the label band is not found at the same place on both pages']
    below1, below2 = ink1[band + 3:], ink2[band + 3:]
    if below1.sum() < 500:
        faults.append('the display area holds almost no ink (%d pixels)' % below1.sum())
    differ = int(np.logical_xor(below1, below2).sum())
    if differ > 0:
        faults.append('the replay differs from the display shown in %d pixels' % differ)
    return faults


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program, data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    keep = sys.argv[3] if len(sys.argv) > 3 else None
    with tempfile.TemporaryDirectory(prefix='display-replay-') as scratch:
        folder = os.path.abspath(keep or scratch)
        os.makedirs(folder, exist_ok=True)
        return display_picture.report(check(program, data, folder))


if __name__ == '__main__':
    sys.exit(main())
