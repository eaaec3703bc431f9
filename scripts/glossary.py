#!/usr/bin/env python3
"""Writes the glossary of the routine families into docs/architecture.md.

The system keeps the short upper-case names of its routines (DSRECN, GTSEVC,
CBCRRV): 4 to 10 capital letters or digits, whose first two letters name the
family the routine belongs to. This scans the product's headers (tests,
benchmarks and build/ left out) for declarations of such names, groups them by
their two-letter prefix and finds the folders where each family is declared.
A prefix with at least FAMILY routines is a family; its one-line meaning comes
from MEANINGS below, kept by hand. Smaller prefixes are mostly whole words
(SCAL, GLYPH, WINDUP): they are listed in a second table with their names and
folders, so that every prefix in use is named; those given a meaning join the
families.

  glossary.py [root]           rewrite the section between the markers
  glossary.py [root] --check   exit 1 when a family has no meaning here or the
                               section differs from what this writes
"""
import collections
import os
import re
import sys

FAMILY = 10
BEGIN = '<!-- glossary: written by scripts/glossary.py, do not edit by hand -->'
END = '<!-- glossary end -->'
SKIP = {'.git', 'build', 'tests', 'bench'}
DECLARATION = re.compile(r'^\s*(?:[\w:<>,\s*&]+?)\s[*&]?([A-Z][A-Z0-9]{3,9})\s*\(', re.M)

# prefix -> what the family is about. A prefix shared by unrelated routines
# says so ("also ...").
MEANINGS = {
    'AO': 'axis-orthogonal importance sampling of the probability (AOSGO) and its axes',
    'AX': 'the axes of a graph: drawing, labels, grids and the 3-D axes',
    'BF': 'the fixed-width buffer of the user interface (get and put of values by type)',
    'CB': 'callbacks of the menu\'s dialogs: what a command does when its dialog is accepted',
    'CH': 'also: the error tracer, the Chi and Chi-square distributions, checks',
    'CR': 'crossing rates and first-passage probability of a continuous process (CRR..., CRPROB); also text output',
    'DA': 'the settings store: get, put, define and delete settings and arrays; the settings dialogs (DAC...)',
    'DB': 'reads of the model database for an analysis (attributes, correlations, starting points)',
    'DE': 'dynamic arrays of the paged database (DEDY...); defaults of axes, pages and pies (DEF...); devices (DEV...)',
    'DI': 'the distribution library: registry, attributes, parameter bounds, densities',
    'DP': 'discrete-process simulation and design-point simulation',
    'DR': 'drivers: the set-up and run drivers of an analysis; the graphics device drivers',
    'DS': 'the paged database: records, keys, index and access',
    'DW': 'drawing of the plots: graph data, options, curves and display primitives',
    'EX': 'the Exponential distribution (transformations, fits, moments)',
    'FI': 'distribution fitting (FIT...); fill patterns of bars and polygons',
    'FN': 'function variables and function tables of a run; stroke fonts',
    'FS': 'first- and second-order reliability of a system event over its cut sets',
    'GA': 'the Gamma distribution',
    'GB': 'the first-order design-point search of the single event (context 1): search words, run, points',
    'GD': 'generated distributions: a variable whose value comes from a design-point search in a nested model',
    'GT': 'getters of the working model: variables, events, cut sets, contexts, descriptors',
    'IG': 'the Inverse Gaussian distribution',
    'IN': 'initialisation and inquiry routines of several libraries (formulas, pages, devices)',
    'LG': 'the Lognormal distribution',
    'LH': 'Latin hypercube sampling (LHS...); the LHI distribution (LHI...)',
    'M3': 'the 3-D surface plot: view, hidden lines, transformations',
    'MA': 'the Maxwell distribution; 4x4 matrices of the graphics; markers',
    'MC': 'Monte Carlo sampling: probability, distribution moments and their drivers',
    'MS': 'messages: the message buffer, its texts and severities; also some fit searches',
    'NT': 'the Nataf transformation of correlated variables and its derivatives',
    'OV': 'the Oval distribution',
    'PA': 'the generalised Pareto distribution (PAR...); distribution parameters of a run; fill patterns',
    'PD': 'the model store\'s records: look-up, values, creation and deletion of model objects',
    'PI': 'model information: queries and changes of variables, events, functions and results',
    'PL': 'the problogical function sublibrary; plot curves and polylines',
    'PO': 'the POD and Poisson distributions; polygons of the graphics',
    'PR': 'the program frame (start, open, exit) and the driver calls of the graphics',
    'PS': 'sensitivities and rates of parallel systems in crossing-rate analyses',
    'PT': 'the table printer of the reports; printing of points and matrices',
    'RP': 'reports: printed model reports, analysis settings and results',
    'RS': 'the stored results of the analyses: reliability, simulation and continuation records',
    'SE': 'segments and devices of the graphics; selections',
    'SP': 'splines: fits, spline distributions and their quadratic programmes',
    'ST': 'texts (STR...), the engine\'s context flags and work-area marks, the Student-t distribution (STU...)',
    'SV': 'the numerical library: vector operations, linear equations, special functions',
    'SY': 'the system context: component constraints and values; also symbolic formulas (SYM...)',
    'TM': 'time derivatives and the parameter derivatives of the time-derivative variables',
    'TR': 'transformations of the graphics package (TRAN...); the Triangle distribution (TRI...)',
    'UT': 'utilities of the base library: unit files, argument parsing, dates, names',
    'VR': 'the virtual-grip layer between the pictures and the window session',
    'WB': 'the Weibull distribution',
    'XF': 'sensitivities of cut sets and design points of a system run',
    'XS': 'the interface of the analysis to the user interface: dialog buffer, status, output',
    'YB': 'system routines: the joint design point of cut-set components (YBETCU), finite-difference records of constraints, safe segments of a line',
    'FU': 'the function library\'s calls: loading, binding and evaluating library functions, design-point calls',
    'GG': 'the generalised gamma distribution (Gen-Gamma)',
    'YC': 'system routines: multinormal intersections, component checks, line intervals',
    'YD': 'system routines: union bounds, determinants and constraint weights',
    'YL': 'system routines: linearisation tables and the normal distribution in logarithms',
    'YS': 'system routines: line searches, the SQP drivers and component start points',
}


def scan(root):
    """prefix -> {name}, prefix -> Counter(top-level folder -> names)."""
    names = collections.defaultdict(set)
    where = collections.defaultdict(lambda: collections.defaultdict(set))
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIP)
        for name in sorted(filenames):
            if not name.endswith(('.hpp', '.h')):
                continue
            path = os.path.join(dirpath, name)
            text = re.sub(r'//[^\n]*', '', open(path, errors='replace').read())
            top = os.path.relpath(dirpath, root).split(os.sep)[0]
            for m in DECLARATION.finditer(text):
                routine = m.group(1)
                names[routine[:2]].add(routine)
                where[routine[:2]][top].add(routine)
    return names, where


def section(root):
    names, where = scan(root)
    families = sorted((p for p in names if len(names[p]) >= FAMILY or p in MEANINGS),
                      key=lambda p: (-len(names[p]), p))
    others = [p for p in names if p not in families]
    total = sum(len(v) for v in names.values())
    lines = [BEGIN, '',
             f'{total} upper-case routine names are declared in the headers under {len(names)} two-letter '
             f'prefixes; the {len(families)} prefixes with at least {FAMILY} routines or a meaning kept are the families below '
             f'({sum(len(names[p]) for p in families)} names). The other {len(others)} prefixes '
             f'({sum(len(names[p]) for p in others)} names) are mostly whole words (`SCAL`, `GLYPH`, '
             '`WINDUP`), listed after the families with their folders; their declarations say what they do.', '',
             '| Prefix | Routines | Declared in | Meaning |', '|---|---|---|---|']
    missing = []
    for p in families:
        folders = sorted(where[p].items(), key=lambda kv: (-len(kv[1]), kv[0]))
        shown = ', '.join(f'`{f}/` {len(n)}' for f, n in folders)
        meaning = MEANINGS.get(p)
        if meaning is None:
            missing.append(p)
            meaning = '?'
        lines.append(f'| `{p}` | {len(names[p])} | {shown} | {meaning} |')
    lines += ['', 'The smaller prefixes, each with its routines:', '',
              '| Prefix | Routines | Declared in |', '|---|---|---|']
    for p in sorted(others):
        routines = ', '.join(f'`{n}`' for n in sorted(names[p]))
        folders = ', '.join(f'`{f}/`' for f in sorted(where[p]))
        lines.append(f'| `{p}` | {routines} | {folders} |')
    lines += ['', END]
    return '\n'.join(lines), missing


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), '..'))
    doc = os.path.join(root, 'docs', 'architecture.md')
    text = open(doc).read()
    if BEGIN not in text or END not in text:
        print(f'{doc}: the glossary markers are missing')
        return 1
    head, rest = text.split(BEGIN, 1)
    tail = rest.split(END, 1)[1]
    body, missing = section(root)
    new = head + body + tail
    if '--check' in sys.argv:
        faults = [f'prefix {p}: a family with no meaning in scripts/glossary.py' for p in missing]
        if new != text:
            faults.append(f'{doc}: the glossary is out of date (run scripts/glossary.py)')
        for fault in faults:
            print(fault)
        return 1 if faults else 0
    if missing:
        print('families with no meaning yet: ' + ' '.join(missing))
    open(doc, 'w').write(new)
    return 0


if __name__ == '__main__':
    sys.exit(main())
