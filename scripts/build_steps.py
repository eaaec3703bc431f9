#!/usr/bin/env python3
"""Prints where a build's time went, and the processor time of one compile.

  build_steps.py steps BUILD_DIR [N]
      From BUILD_DIR/.ninja_log (the last build of each step): the sum of the
      steps' durations in seconds, split into library sources, test programs'
      sources, benchmark sources, precompiled headers, links and archives;
      the same per target; and the N longest steps (20 unless given). On two
      busy cores the sum is about twice the wall time; the durations are wall
      times of each step, so compare only builds made in the same conditions.

  build_steps.py compile BUILD_DIR SOURCE_SUFFIX [FLAG ...]
      Runs the compile command of the one source whose path ends with
      SOURCE_SUFFIX (from BUILD_DIR/compile_commands.json) once, with FLAGs
      appended, into a temporary folder, and prints its processor time (user
      and system seconds) and wall time. A precompiled header is included as
      a plain header, so that flags the header was not made with can be tried;
      compare two variants by running them side by side or one after the other.
"""

import collections
import json
import os
import re
import resource
import shlex
import shutil
import subprocess
import sys
import tempfile


def step_kind(output):
    if output.endswith('.gch'):
        return 'precompiled headers'
    if output.endswith('.o'):
        if '_tests.dir/' in output:
            return 'test program sources'
        if '_bench_' in output:
            return 'benchmark sources'
        return 'library and program sources'
    if output.endswith('.a'):
        return 'archives'
    return 'links and other steps'


def steps(build_dir, count):
    durations = {}
    with open(os.path.join(build_dir, '.ninja_log'), encoding='utf-8') as log:
        for line in log:
            if line.startswith('#'):
                continue
            start, end, _, output, _ = line.rstrip('\n').split('\t')
            durations[output] = (int(end) - int(start)) / 1000.0
    total = sum(durations.values())
    print(f'{len(durations)} steps, {total:.1f} s in all')
    by_kind = collections.Counter()
    by_target = collections.Counter()
    for output, seconds in durations.items():
        by_kind[step_kind(output)] += seconds
        match = re.search(r'CMakeFiles/([^/]+)\.dir/', output)
        by_target[match.group(1) if match else output] += seconds
    for kind, seconds in by_kind.most_common():
        print(f'{seconds:9.1f} s  {kind}')
    print(f'\nthe {count} largest targets')
    for target, seconds in by_target.most_common(count):
        print(f'{seconds:9.1f} s  {target}')
    print(f'\nthe {count} longest steps')
    for output, seconds in sorted(durations.items(), key=lambda item: -item[1])[:count]:
        print(f'{seconds:9.1f} s  {output}')


def compile_one(build_dir, suffix, flags):
    with open(os.path.join(build_dir, 'compile_commands.json'), encoding='utf-8') as commands:
        entries = [entry for entry in json.load(commands) if entry['file'].endswith(suffix)]
    if len(entries) != 1:
        sys.exit(f'{len(entries)} sources end with {suffix}')
    entry = entries[0]
    words = shlex.split(entry['command'])
    if os.path.basename(words[0]) == 'ccache':
        words = words[1:]
    with tempfile.TemporaryDirectory() as scratch:
        command = []
        position = 0
        while position < len(words):
            word = words[position]
            if word == '-o':
                command += ['-o', os.path.join(scratch, 'out.o')]
                position += 2
                continue
            if word == '-include' and words[position + 1].endswith('.hxx'):
                plain = os.path.join(scratch, 'header.hxx')
                shutil.copyfile(words[position + 1], plain)
                command += ['-include', plain]
                position += 2
                continue
            command.append(word)
            position += 1
        # The flags go before the source, after the build's own.
        command[-1:-1] = flags
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        wall = os.times().elapsed
        result = subprocess.run(command, cwd=entry['directory'], check=False)
        wall = os.times().elapsed - wall
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    user = after.ru_utime - before.ru_utime
    system = after.ru_stime - before.ru_stime
    print(f'{suffix} {" ".join(flags)}: user {user:.1f} s, system {system:.1f} s, '
          f'processor {user + system:.1f} s, wall {wall:.1f} s')
    return result.returncode


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == 'steps':
        steps(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 20)
        return 0
    if len(sys.argv) >= 4 and sys.argv[1] == 'compile':
        return compile_one(sys.argv[2], sys.argv[3], sys.argv[4:])
    sys.exit(__doc__)


if __name__ == '__main__':
    sys.exit(main())
