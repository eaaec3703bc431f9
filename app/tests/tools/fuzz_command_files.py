"""A seeded fuzz of whole command files through the program as a user runs it.

Each round takes one or two of the command files the tests and examples keep
(the corpus), mutates them (lines dropped, repeated, swapped or taken from
another file, words cut short or replaced by other words of the corpus,
numbers replaced by hostile ones, stray characters and '?' put in) and runs
the program on the result, standard input closed. Whatever it meets:
  - the run ends with code 0 or 1 within the time limit, never a crash, a
    signal, a sanitizer report, a programming error or the fatal stop;
  - the model is left openable: a second run opens it, lists the commands
    and ends with code 0, saying nothing of damage.

  fuzz_command_files.py PROGRAM CORPUS_FOLDER... [--rounds N] [--seed S]
      [--first R] [--jobs J] [--keep FOLDER] [--timeout SECONDS]

Prints the counts (rounds, runs ending 0, runs ending 1, faults) and ends 1
when there is a fault, naming the kept command file of each.
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_runs import faults_in, run_line_mode  # noqa: E402

HOSTILE = ('0', '-0', '-1', '1e-320', '1e-45', '1e30', '-1e50', '1e300', '-1e300', '1e999', 'nan', 'inf', '3.4e38',
           '2147483648', '-2147483649', '0.5', '7', '1.0e', '.', '--1', '1e+')
STRAY = ('?', '??', "'", '(', ')', '$', '%', '@', '!', ';', ':', '..', '#', '\\', '\t', "''", '*', '&')
NUMBER = re.compile(r'^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$')
# Counts that would only make a run long, not different: kept small so that a
# mutated simulation ends within the time limit.
COUNT_WORDS = ('simulations', 'samples', 'points', 'steps', 'intervals', 'iterations', 'cpu-time')


def corpus_files(folders):
    files = []
    for folder in folders:
        for root, _, names in os.walk(folder):
            files += [os.path.join(root, n) for n in sorted(names) if n.endswith('.jnl')]
    return sorted(files)


def command_lines(path):
    with open(path, encoding='latin-1') as f:
        return [l.rstrip('\n') for l in f if l.strip() and not l.lstrip().startswith('%')
                and l.strip().lower() not in ('exit', 'quit')]


def mutate_line(rng, line, words):
    tokens = line.split(' ')
    if not tokens:
        return line
    k = rng.randrange(len(tokens))
    kind = rng.randrange(6)
    if kind == 0 and NUMBER.match(tokens[k] or 'x') is None:
        tokens[k] = tokens[k][:rng.randrange(1, max(2, len(tokens[k])))]   # a word cut short
    elif kind == 1:
        tokens[k] = rng.choice(words)
    elif kind == 2:
        numbers = [i for i, t in enumerate(tokens) if NUMBER.match(t)]
        if numbers:
            tokens[rng.choice(numbers)] = rng.choice(HOSTILE)
    elif kind == 3:
        tokens.insert(k, rng.choice(STRAY))
    elif kind == 4:
        tokens = tokens[:k + 1]                                                # a command cut off
    else:
        tokens[k] = tokens[k] + chr(rng.choice((1, 7, 27, 127, 0xe9, 0xff)))
    return ' '.join(tokens)


def bounded(line):
    """Large counts made small (see COUNT_WORDS)."""
    tokens = line.split(' ')
    for i in range(len(tokens) - 1):
        if tokens[i].lower() in COUNT_WORDS and NUMBER.match(tokens[i + 1]):
            try:
                if abs(float(tokens[i + 1])) > 20000:
                    tokens[i + 1] = '20000'
            except ValueError:
                pass
    return ' '.join(tokens)


def make_file(rng, corpus, words):
    lines = command_lines(rng.choice(corpus))
    if rng.random() < 0.3:
        lines += command_lines(rng.choice(corpus))
    for _ in range(rng.randrange(1, 4)):
        if not lines:
            break
        i = rng.randrange(len(lines))
        kind = rng.randrange(5)
        if kind == 0:
            del lines[i]
        elif kind == 1:
            lines.insert(i, lines[i])
        elif kind == 2 and i + 1 < len(lines):
            lines[i], lines[i + 1] = lines[i + 1], lines[i]
        elif kind == 3:
            lines.insert(i, rng.choice(command_lines(rng.choice(corpus)) or ['?']))
        else:
            lines[i] = mutate_line(rng, lines[i], words)
    lines = [bounded(l) for l in lines]
    if rng.random() < 0.8:
        lines.append('exit')
    return '\n'.join(lines) + '\n'


def run(program, folder, args, timeout):
    return run_line_mode(program, folder, ['/PREFIX=./', '/NAME=m'] + args, timeout=timeout)


def one_round(program, work, r, text, timeout):
    """Runs round r's command file in a folder of its own; returns its exit
    code (None when it did not end) and the faults found."""
    folder = os.path.join(work, 'r%05d' % r)
    os.makedirs(folder)
    with open(os.path.join(folder, 'f.jnl'), 'w', encoding='latin-1') as f:
        f.write(text)
    code, out = run(program, folder, ['/STATUS=NEW', '/COMMAND-FILE=f.jnl'], timeout)
    problems = faults_in(out)
    if code is None:
        problems.append('no end within %g s' % timeout)
    elif code not in (0, 1):
        problems.append('exit code %d' % code)
    if code is not None and os.path.exists(os.path.join(folder, 'm.mod')):
        with open(os.path.join(folder, 'reopen.jnl'), 'w') as f:
            f.write('exit\n')
        again, out2 = run(program, folder, ['/STATUS=OLD', '/COMMAND-FILE=reopen.jnl'], timeout)
        if again != 0 or faults_in(out2) or 'damaged' in out2.lower():
            problems.append('the model does not reopen (code %s): %s' % (again, out2.strip()[-300:]))
    lines = '\n'.join(l for l in out.splitlines() if faults_in(l))[:800]
    shutil.rmtree(folder, ignore_errors=True)
    return code, problems, lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('program')
    parser.add_argument('corpus', nargs='+')
    parser.add_argument('--rounds', type=int, default=int(os.environ.get('KESTRA_FUZZ_ROUNDS', '30')))
    parser.add_argument('--seed', type=int, default=int(os.environ.get('KESTRA_FUZZ_SEED', '20261217')))
    parser.add_argument('--first', type=int, default=0, help='the first round run (a slice of a longer run)')
    parser.add_argument('--jobs', type=int, default=1)
    parser.add_argument('--keep', default=None)
    parser.add_argument('--timeout', type=float, default=180)
    a = parser.parse_args()
    program = os.path.abspath(a.program)
    corpus = corpus_files(a.corpus)
    if not corpus:
        print('no command files in', a.corpus)
        return 1
    words = sorted({w for f in corpus for l in command_lines(f) for w in l.split(' ') if w.isalpha()})
    rng = random.Random(a.seed)
    # Every file is made before any runs, so that the rounds are the same
    # whatever the number of jobs.
    texts = [make_file(rng, corpus, words) for _ in range(a.first + a.rounds)]
    work = tempfile.mkdtemp(prefix='kestra-cmdfuzz-', dir=os.environ.get('TMPDIR', '/tmp'))
    keep = os.path.abspath(a.keep) if a.keep else None
    counts = {0: 0, 1: 0}
    faults = 0
    os.makedirs(os.path.join(work, 'ini'))
    os.environ['KESTRA_INI_DIR'] = os.path.join(work, 'ini')
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            rounds = range(a.first, a.first + a.rounds)
            ends = pool.map(lambda r: one_round(program, work, r, texts[r], a.timeout), rounds)
            for r, (code, problems, lines) in zip(rounds, ends):
                if code in counts:
                    counts[code] += 1
                if problems:
                    faults += 1
                    if keep:
                        os.makedirs(keep, exist_ok=True)
                        with open(os.path.join(keep, 'fault-%05d.jnl' % r), 'w', encoding='latin-1') as f:
                            f.write(texts[r])
                    print('FAULT round %d: %s' % (r, '; '.join(problems)))
                    if lines:
                        print(lines)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print('command-file fuzz: seed %d, rounds %d to %d over %d corpus files: %d ended 0, %d ended 1, %d faults'
          % (a.seed, a.first, a.first + a.rounds - 1, len(corpus), counts[0], counts[1], faults))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
