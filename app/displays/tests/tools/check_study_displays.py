"""Parameter-study displays as a user makes them: a FORM study of the mean
of the safety margin M ~ Normal(mean, 1) over the event M < 0, whose
reliability index is the mean itself (beta = mean / 1), displayed into a
PostScript plot file with fixed axes; Ghostscript renders the page and the
curve of beta passes through the printed values (k, k). A study over the
mean and the standard deviation is drawn as a surface. A study of one step
has nothing to draw: said, and no plot file.

  check_study_displays.py PROGRAM [KEEP_FOLDER]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import display_picture  # noqa: E402

MODEL = ["create variable m 'safety margin' distribution normal mean-std 5 1",
         "create event e1 'failure' single m < 0"]


def check_curves(program, folder):
    faults = []
    lines = MODEL + ['define parameter-study m-mean (2 3 4 5 6)', 'run probability-analysis named-event e1']
    lines += display_picture.display_settings('st', (1, 7), (0, 7))
    lines += ['display result parameter-study main-result (beta-form)']
    rc, out = display_picture.run_program(program, folder, 'curves', lines)
    if rc != 0:
        return ['curves: exit %d\n%s' % (rc, out)]
    for k in range(2, 7):
        if 'FORM  Reliability index:       %d.0000' % k not in out:
            faults.append('curves: beta %d not printed' % k)
    axes = display_picture.Axes(display_picture.render_page(folder, 'st', 1), (1, 7), (0, 7))
    for x in (2, 2.5, 3, 4, 4.5, 5, 6):
        if not axes.inked(x, x):
            faults.append('curves: no ink at (%g, %g) on the line of beta' % (x, x))
    for x, y in ((2, 5), (3, 6), (5, 2), (6, 4)):
        if axes.inked(x, y):
            faults.append('curves: ink at (%g, %g), off the line of beta' % (x, y))
    return faults


def check_surface(program, folder):
    lines = MODEL + ['define two-parameter-study m-mean (4 5 6) m-stand-dev (1 2)',
                     'run probability-analysis named-event e1']
    lines += display_picture.display_settings('sf') + ['display result parameter-study main-result beta-form']
    rc, out = display_picture.run_program(program, folder, 'surface', lines)
    if rc != 0 or not os.path.exists(os.path.join(folder, 'sf.PS')):
        return ['surface: exit %d\n%s' % (rc, out)]
    picture = display_picture.render_page(folder, 'sf', 1)
    ink = (picture.image < 200).any(axis=-1).sum()
    return [] if ink > 2000 else ['surface: almost no ink (%d pixels)' % ink]


def check_one_step(program, folder):
    lines = MODEL + ['define parameter-study m-mean (4)', 'run probability-analysis named-event e1']
    lines += display_picture.display_settings('one') + ['display result parameter-study main-result (beta-form)']
    rc, out = display_picture.run_program(program, folder, 'one', lines)
    faults = []
    if 'because only one result exists' not in out:
        faults.append('one step: the reason is not said\n%s' % out)
    if os.path.exists(os.path.join(folder, 'one.PS')):
        faults.append('one step: a plot file was written')
    return faults


def main():
    return display_picture.run_checks(__doc__, (check_curves, check_surface, check_one_step))


if __name__ == '__main__':
    sys.exit(main())
