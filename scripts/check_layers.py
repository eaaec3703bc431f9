#!/usr/bin/env python3
"""Checks that the libraries form layers.

Every library (kestra_library in a folder's CMakeLists.txt, or add_library) names
the libraries it links in DEPS. The check fails when
  - the links make a cycle, or
  - a library's own source or header includes a header of a library it does not
    link, directly or through the libraries it links (an include that runs up a
    layer or sideways), or
  - a test or benchmark file includes a header kept in another folder's tests/
    (shared test support lives in the compiled test-support libraries), or
  - the top-level folders include each other in a cycle through the product's
    own sources (a low library kept inside the folder of a high one), so that
    the folder tree reads as the layers, or
  - a file outside windows/ includes a Qt header (#include <Q...>): the
    window system stays in the windowed interface's folder, or
  - a product file of the graphics package's core (core/, geometry/, text/,
    fill/) includes a header from its drivers' folder: the core reaches a
    driver only through the driver call, or
  - a source or header file (product, tests, benchmarks) does not open with a
    comment: its first line says what the file holds, or
  - the files of one folder's library code include each other in a circle (a
    file's unit is its stem: x.cpp and x.hpp are one unit, which uses unit y
    when one of its files includes y.hpp of the same folder).

  check_layers.py [root]            check; exit 1 on a fault, naming each one
  check_layers.py [root] --layers   print the libraries layer by layer
"""
import os
import re
import sys

SKIP = {'.git', 'build'}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*<(Q[^>]*)>')
QT_FOLDER = 'windows'
# Rooms of one library kept below another room of it: folder -> the rooms
# whose product files include nothing from it.
BELOW = {'graphics/drivers': ('graphics/core', 'graphics/geometry', 'graphics/text', 'graphics/fill')}


def cmake_libraries(root):
    """target -> (folders, deps) from every CMakeLists.txt."""
    libs = {}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if d not in SKIP]
        if 'CMakeLists.txt' not in filenames or dirpath == root:
            continue
        text = open(os.path.join(dirpath, 'CMakeLists.txt')).read()
        text = re.sub(r'#[^\n]*', '', text)
        folder = os.path.relpath(dirpath, root)
        for m in re.finditer(r'kestra_library\(\s*(\w+)([^)]*)\)', text):
            words = m.group(2).split()
            section, deps, dirs = None, [], []
            for w in words:
                if w in ('DEPS', 'TEST_DEPS', 'TEST_PCH', 'SOURCE_DIRS', 'NO_UNITY'):
                    section = w
                elif section == 'DEPS' and w.startswith('kestra_'):
                    deps.append(w)
                elif section == 'SOURCE_DIRS':
                    dirs.append(folder + '/' + w)
            libs[m.group(1)] = ([folder] + dirs, deps)
        for m in re.finditer(r'add_library\(\s*(\w+)', text):
            if m.group(1) not in libs:
                deps = []
                for t in re.finditer(r'target_link_libraries\(\s*' + m.group(1) + r'\b([^)]*)\)', text):
                    deps += [w for w in t.group(1).split() if w.startswith('kestra_')]
                libs[m.group(1)] = ([folder], deps)
    return libs


def owner_map(libs):
    """folder -> library; a file belongs to the library of its own folder."""
    owners = {}
    for lib, (folders, _) in libs.items():
        for f in folders:
            owners[f] = lib
    return owners


def owner_of(path, owners):
    """(library, kind) of a file: kind 'src', or 'test' under tests/, 'bench' under bench/."""
    parts = os.path.dirname(path).split('/')
    kind = 'src'
    for k, name in (('tests', 'test'), ('bench', 'bench'), ('tool', 'tool'), ('main', 'tool')):
        if k in parts:
            kind = name
            parts = parts[:parts.index(k)]
            break
    folder = '/'.join(parts)
    return owners.get(folder), kind, folder


def cycles(libs):
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in libs.get(v, ([], []))[1]:
            if w not in libs:
                continue
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1 or v in libs[v][1]:
                out.append(sorted(comp))

    for v in sorted(libs):
        if v not in index:
            visit(v)
    return out


def closure(libs):
    reach = {}

    def walk(v, seen):
        for w in libs.get(v, ([], []))[1]:
            if w not in seen:
                seen.add(w)
                walk(w, seen)
        return seen

    for v in libs:
        reach[v] = walk(v, set())
    return reach


def layers(libs):
    level = {}

    def depth(v, path=()):
        if v in level:
            return level[v]
        deps = [w for w in libs.get(v, ([], []))[1] if w in libs and w not in path]
        level[v] = 1 + max((depth(w, path + (v,)) for w in deps), default=-1)
        return level[v]

    for v in libs:
        depth(v)
    return level


def circle_faults(units):
    """The file circles found in UNITS, one fault each."""
    faults = []
    for folder in sorted(units):
        graph = units[folder]
        for comp in cycles({u: (d, sorted(used)) for u, (d, used) in graph.items()}):
            faults.append(f'file circle: {" -> ".join(comp)} (their files include each other)')
    return faults


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), '..'))
    libs = cmake_libraries(root)
    if '--layers' in sys.argv:
        level = layers(libs)
        for n in range(max(level.values()) + 1):
            names = sorted(v for v in level if level[v] == n)
            print(f'{n:2d}  ' + '  '.join(f'{v} ({", ".join(libs[v][0])})' for v in names))
        return 0
    owners = owner_map(libs)
    reach = closure(libs)
    faults = []
    for comp in cycles(libs):
        faults.append('link cycle: ' + ' -> '.join(comp))
    # Top-level folder -> the top-level folders its library code includes, in
    # the same form as the links so that cycles() finds the folder cycles.
    folders = {}
    # Folder -> its library code's units -> the units of the folder they use.
    units = {}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if d not in SKIP]
        for name in sorted(filenames):
            if not name.endswith(('.cpp', '.hpp', '.h', '.inc')):
                continue
            path = os.path.relpath(os.path.join(dirpath, name), root)
            lib, kind, folder = owner_of(path, owners)
            with open(os.path.join(root, path), errors='replace') as f:
                for number, line in enumerate(f, 1):
                    if number == 1 and not line.lstrip().startswith(('//', '/*')):
                        faults.append(f'{path}:1: does not open with a comment saying what it holds')
                    qt = QT_INCLUDE.match(line)
                    if qt and path.split('/')[0] != QT_FOLDER:
                        faults.append(f'{path}:{number}: includes <{qt.group(1)}>, a Qt header outside {QT_FOLDER}/')
                    m = INCLUDE.match(line)
                    if not m or not os.path.exists(os.path.join(root, m.group(1))):
                        continue
                    header = m.group(1)
                    hlib, hkind, hfolder = owner_of(header, owners)
                    where = f'{path}:{number}: includes {header}'
                    for upper, lower in BELOW.items():
                        if kind == 'src' and header.startswith(upper + '/') \
                                and any(path.startswith(room + '/') for room in lower):
                            faults.append(f'{where}, a header of {upper}/, from a room below it')
                    top, htop = folder.split('/')[0], hfolder.split('/')[0]
                    unit, hunit = os.path.splitext(path)[0], os.path.splitext(header)[0]
                    if kind == 'src' and lib and os.path.dirname(unit) == os.path.dirname(hunit) \
                            and unit != hunit:
                        graph = units.setdefault(os.path.dirname(unit), {})
                        graph.setdefault(unit, ([], set()))[1].add(hunit)
                        graph.setdefault(hunit, ([], set()))
                    if kind == 'src' and lib and hkind == 'src' and hlib and top != htop:
                        folders.setdefault(top, ([], set()))[1].add(htop)
                    if kind == 'src' and lib and hkind == 'src' and hlib and hlib != lib \
                            and hlib not in reach[lib]:
                        faults.append(f'{where} of {hlib}, which {lib} does not link')
                    elif kind == 'src' and hkind != 'src':
                        faults.append(f'{where}, a test file, from library code')
                    elif kind != 'src' and hkind == 'test' and hfolder != folder:
                        faults.append(f'{where}, test support of another folder')
    for comp in cycles({f: (d, sorted(links)) for f, (d, links) in folders.items()}):
        faults.append('folder cycle: ' + ' -> '.join(comp) + ' (their sources include each other)')
    faults += circle_faults(units)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} layer fault(s)')
        return 1
    print(f'{len(libs)} libraries in {max(layers(libs).values()) + 1} layers, no cycle, no upward include')
    return 0


if __name__ == '__main__':
    sys.exit(main())
