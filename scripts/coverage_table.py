#!/usr/bin/env python3
"""Sums the coverage counts of a --coverage build into a table per folder.

scripts/coverage.sh builds the project with GCC's --coverage and runs the
tests; this reads every object's notes (.gcno) and counts (.gcda) with gcov's
JSON output and adds up, for the product's own sources (tests, benchmarks,
test support and build/ left out), the lines and branches the tests reached.
An object no test ran counts as reached nowhere. A header compiled into many
objects counts once: a line is reached when any object reached it, and so is
each of its branches. Branches that only say whether a call threw are left
out, as almost every call in C++ has one that no test takes.

The table has a row per top-level folder and, for the folders of more than
ROOMS lines, a row per second-level folder under it ("(own files)" for the
files kept at its top).

  coverage_table.py [build-dir]                  print the table (plain text)
  coverage_table.py [build-dir] --markdown       print it as a Markdown table
  coverage_table.py [build-dir] --functions P    list the functions of the
                                                 sources under P (a path from
                                                 the root, e.g. app/reports)
                                                 that no test ran
"""
import collections
import concurrent.futures
import gzip
import json
import os
import subprocess
import sys

ROOMS = 8000
LEFT_OUT = {'tests', 'bench', 'testsupport', 'build'}
OWN = '(own files)'


def product_path(root, path):
    """The source's path from the root, or None when it is not product code."""
    path = os.path.normpath(path)
    if not path.startswith(root + os.sep):
        return None
    rel = os.path.relpath(path, root)
    parts = rel.split(os.sep)
    if len(parts) < 2 or any(p in LEFT_OUT for p in parts[:-1]):
        return None
    return rel


def notes_files(build):
    for top, dirs, files in os.walk(build):
        for name in files:
            if name.endswith('.gcno'):
                yield os.path.join(top, name)


def batches(build, size=16):
    """The notes files in groups of a folder each, gcov being run once a group."""
    by_folder = collections.defaultdict(list)
    for notes in notes_files(build):
        by_folder[os.path.dirname(notes)].append(notes)
    for folder in sorted(by_folder):
        files = sorted(by_folder[folder])
        for at in range(0, len(files), size):
            yield files[at:at + size]


def run_gcov(group):
    """gcov's JSON for some objects (the counts are zero where one never ran)."""
    out = subprocess.run(['gcov', '--json-format', '--stdout', '--branch-probabilities'] + group,
                         capture_output=True, check=False)
    if out.returncode != 0 or not out.stdout:
        return []
    docs = []
    for chunk in out.stdout.splitlines():
        chunk = chunk.strip()
        if chunk:
            if chunk[:2] == b'\x1f\x8b':
                chunk = gzip.decompress(chunk)
            docs.append(json.loads(chunk))
    return docs


class Source:
    def __init__(self):
        self.lines = {}  # line number -> reached
        self.branches = {}  # (line number, index) -> reached
        self.functions = {}  # (start line, name) -> times run

    def add(self, entry):
        for line in entry.get('lines', []):
            number = line['line_number']
            self.lines[number] = self.lines.get(number, False) or line['count'] > 0
            index = 0
            for branch in line.get('branches', []):
                if branch.get('throw'):
                    continue
                key = (number, index)
                self.branches[key] = self.branches.get(key, False) or branch['count'] > 0
                index += 1
        for fn in entry.get('functions', []):
            key = (fn['start_line'], fn.get('demangled_name', fn['name']))
            self.functions[key] = self.functions.get(key, 0) + fn['execution_count']


def collect(root, build, jobs):
    sources = collections.defaultdict(Source)
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for docs in pool.map(run_gcov, batches(build)):
            for doc in docs:
                cwd = doc.get('current_working_directory', build)
                for entry in doc.get('files', []):
                    rel = product_path(root, os.path.join(cwd, entry['file']))
                    if rel:
                        sources[rel].add(entry)
    return sources


class Tally:
    def __init__(self):
        self.lines = self.lines_hit = self.branches = self.branches_hit = 0

    def add(self, source):
        self.lines += len(source.lines)
        self.lines_hit += sum(source.lines.values())
        self.branches += len(source.branches)
        self.branches_hit += sum(source.branches.values())


def percent(hit, total):
    return '-' if total == 0 else '%.1f' % (100.0 * hit / total)


def table(sources):
    tops = collections.defaultdict(Tally)
    rooms = collections.defaultdict(lambda: collections.defaultdict(Tally))
    total = Tally()
    for rel, source in sources.items():
        parts = rel.split(os.sep)
        tops[parts[0]].add(source)
        rooms[parts[0]][parts[1] if len(parts) > 2 else OWN].add(source)
        total.add(source)
    rows = []
    for top in sorted(tops):
        rows.append((top + '/', tops[top]))
        if tops[top].lines > ROOMS:
            for room in sorted(rooms[top], key=lambda r: (r != OWN, r)):
                name = room if room == OWN else top + '/' + room + '/'
                rows.append(('  ' + name, rooms[top][room]))
    rows.append(('all', total))
    return rows


def print_plain(rows):
    print('%-36s %9s %8s %9s %8s' % ('folder', 'lines', 'line %', 'branches', 'branch %'))
    for name, t in rows:
        print('%-36s %9d %8s %9d %8s' % (name, t.lines, percent(t.lines_hit, t.lines), t.branches,
                                         percent(t.branches_hit, t.branches)))


def print_markdown(rows):
    print('| Folder | Lines | Lines reached | Branches | Branches reached |')
    print('|---|---:|---:|---:|---:|')
    for name, t in rows:
        name = name.strip()
        if name == OWN:
            name = '&nbsp;&nbsp;' + name
        elif name.count('/') == 2:
            name = '&nbsp;&nbsp;`' + name + '`'
        elif name != 'all':
            name = '`' + name + '`'
        else:
            name = '**all**'
        print('| %s | %d | %s %% | %d | %s %% |' % (name, t.lines, percent(t.lines_hit, t.lines),
                                                  t.branches, percent(t.branches_hit, t.branches)))


def print_functions(sources, prefix):
    prefix = os.path.normpath(prefix)
    for rel in sorted(sources):
        if rel != prefix and not rel.startswith(prefix + os.sep):
            continue
        for (line, name), runs in sorted(sources[rel].functions.items()):
            if runs == 0:
                print('%s:%d: %s' % (rel, line, name))


def main():
    args = sys.argv[1:]
    markdown = '--markdown' in args
    functions = None
    if '--functions' in args:
        at = args.index('--functions')
        functions = args[at + 1]
        del args[at:at + 2]
    args = [a for a in args if a != '--markdown']
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(args[0] if args else os.path.join(root, 'build', 'coverage'))
    jobs = int(os.environ.get('JOBS', os.cpu_count() or 2))
    sources = collect(root, build, jobs)
    if not sources:
        sys.exit('no coverage notes under %s: run scripts/coverage.sh' % build)
    if functions is not None:
        print_functions(sources, functions)
    elif markdown:
        print_markdown(table(sources))
    else:
        print_plain(table(sources))


if __name__ == '__main__':
    main()
