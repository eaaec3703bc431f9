#!/bin/sh
# Openings of a model that fail after its file was opened, each as a user
# meets it: a message naming the file and the cause, exit code 1, and the
# model file unchanged (its checksum compared); a journal left by a killed
# save returns the file to that save and says only that. Two creations of
# one model at the same moment: exactly one succeeds, the other is refused
# as in use, and the winner's model holds all its work. A disk that fills
# (a small tmpfs, skipped where mounting is not allowed): the failed save's
# message, the file's length and content back at its last save, and an
# opening while the disk is still full writes nothing and does not end 0; a
# new model built until the disk is full is left byte for byte by runs that
# only list the commands, on the full disk and after room is made. A report
# into a print file on the full disk: its failure said once, the file's
# lines whole, and the run does not end 0.
# A damaged byte (one that made a programming error once, and a seeded walk
# over a model's bytes): never a programming error, never a dump in the
# folder, and a run that only lists the commands leaves the file unchanged.
# Usage: kestra_opening_failures_test.sh <program>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start opening "$@"

printf "create variable x 'x' distribution normal mean-std 1 1\nexit\n" >base.cmd
"$program" /INTERFACE=LINE /NAME=base /STATUS=NEW /COMMAND-FILE=base.cmd </dev/null >base.out 2>&1 ||
  fail "base model: exit code $?"

# damage <file> <offset> <bytes>: overwrites the bytes with 'X'.
damage() { printf "%$3s" '' | tr ' ' X | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null; }
sum() { cksum <"$1"; }

# case <name> <message> <options...>: model <name>.mod prepared by the
# caller; runs with "exit" on standard input (a pipe, not a terminal).
case_run() {
  name=$1 message=$2
  shift 2
  before=$(sum "$name.mod")
  printf 'exit\n' | "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD "$@" >"$name.out" 2>&1
  rc=$?
  [ $rc -eq 1 ] || fail "$name: exit code $rc"
  expect_in "$name.out" "$name.mod" "$name: the file named"
  expect_in "$name.out" "$message" "$name"
  expect_not_in "$name.out" "PROGRAMMING ERROR" "$name"
  expect_not_in "$name.out" "DATABASE:   " "$name: machine constants shown"
  expect_not_in "$name.out" "Prefix?" "$name: asked again"
  [ "$(sum "$name.mod")" = "$before" ] || fail "$name: the file changed"
}

# A damaged directory entry and a damaged header.
cp base.mod dir.mod
damage dir.mod 112 16
case_run dir 'DATABASE file is damaged'
cp base.mod header.mod
damage header.mod 40 16
case_run header 'DATABASE file is damaged'
expect_in header.out 'Damaged header' "header"

# One damaged byte in a model of 100 variables with 40-character
# descriptions: the last word of a record (which repeats its address) of the
# dictionary the opening reads. In this build that word is at byte 347 564;
# it is found again by what it holds (a record's address followed by the
# next record's header naming it as the previous one), so that a change of
# the layout does not move the test off it. The opening says the file is
# damaged, never that the program erred, leaves no dump in the folder and
# the file as it was.
python3 - <<'END'
with open('hundred.cmd', 'w') as f:
    for i in range(100): f.write(f"create variable v{i} 'the description of forty characters here' distribution normal mean-std {i + 1} 1\n")
    f.write('exit\n')
END
"$program" /INTERFACE=LINE /PREFIX=./ /NAME=hundred /STATUS=NEW /COMMAND-FILE=hundred.cmd </dev/null >hundred.out 2>&1 ||
  fail "hundred variables: exit code $?"
cp hundred.mod hundred.good
python3 - <<'END' || fail "record tail: not found"
import struct
data = bytearray(open('hundred.mod', 'rb').read())
w = lambda i: struct.unpack_from('<i', data, 4 * i)[0]
def tail(i):
    # A, then the next record's header: B, previous A, next, table, length.
    return w(i) > 0 and w(i + 2) == w(i) and w(i + 1) > w(i) and 1 <= w(i + 4) <= 64 and 6 <= w(i + 5) <= 64
at = 347564 // 4
if not tail(at):
    print("record tail: not at byte 347564 in this build, searched for")
    at = next(i for i in range(16384 // 4 * 3, len(data) // 4 - 6) if tail(i))
data[4 * at + 2] = 0x08
open('hundred.mod', 'wb').write(data)
END
rm -f dsdump.dmp
before=$(sum hundred.mod)
printf '?\n' | "$program" /INTERFACE=LINE /PREFIX=./ /NAME=hundred /STATUS=OLD >tail.out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "record tail: exit code $rc"
expect_in tail.out 'DAMAGED DATABASE FILE' "record tail"
expect_in tail.out 'The DATABASE file is damaged' "record tail"
expect_not_in tail.out 'PROGRAMMING ERROR' "record tail"
[ ! -e dsdump.dmp ] || fail "record tail: a dump was left in the folder"
[ "$(sum hundred.mod)" = "$before" ] || fail "record tail: the file changed"

# A seeded walk over the model's bytes: one byte changed per round (the
# header's counters at bytes 16 to 23 every time, then bytes drawn at
# random), the model opened by a run that only lists the commands. Whatever
# the run finds, it never reports a programming or internal error, leaves
# no dump, journal or exit code above 1, and writes nothing: the damaged file
# stays byte for byte. KESTRA_DAMAGE_SEED and KESTRA_DAMAGE_ROUNDS explore
# further.
KESTRA_PROGRAM=$program python3 - <<'END' || fail "damaged bytes: the walk"
import os, random, subprocess
program = os.environ['KESTRA_PROGRAM']
good = open('hundred.good', 'rb').read()
rng = random.Random(int(os.environ.get('KESTRA_DAMAGE_SEED', '624')))
rounds = int(os.environ.get('KESTRA_DAMAGE_ROUNDS', '40'))
places = [(k, rng.randrange(1, 256)) for k in range(16, 24)]
places += [(rng.randrange(len(good)), rng.randrange(256)) for _ in range(rounds)]
os.makedirs('walk', exist_ok=True)
bad = 0
for at, value in places:
    if good[at] == value:
        continue
    damaged = bytearray(good)
    damaged[at] = value
    open('walk/w.mod', 'wb').write(damaged)
    for left in ('walk/dsdump.dmp', 'walk/w.mod-journal'):
        if os.path.exists(left): os.remove(left)
    run = subprocess.run([program, '/INTERFACE=LINE', '/PREFIX=./', '/NAME=w', '/STATUS=OLD'], input=b'?\n',
                         cwd='walk', capture_output=True, timeout=120)
    out = (run.stdout + run.stderr).decode('latin-1')
    problems = []
    if 'PROGRAMMING ERROR' in out or 'INTERNAL DS ERROR' in out: problems.append('a programming error')
    if os.path.exists('walk/dsdump.dmp'): problems.append('a dump')
    if os.path.exists('walk/w.mod-journal'): problems.append('a journal')
    if run.returncode not in (0, 1): problems.append(f'exit code {run.returncode}')
    if open('walk/w.mod', 'rb').read() != bytes(damaged): problems.append('the file written')
    if problems:
        bad += 1
        print(f'FAILED: damaged byte {at} = {value:#04x}:', ', '.join(problems))
        print('\n'.join(l for l in out.splitlines() if 'FATAL' in l or 'ERROR' in l)[:600])
print(f'damaged bytes: {len(places)} rounds, {bad} failed')
raise SystemExit(1 if bad else 0)
END

# gated <file>: standard input that gives "exit" once <file> exists, so that
# a run holds its model open until the script lets it go, however slowly the
# machine starts it (a timed pause lets a slow start miss the overlap).
gated() {
  while [ ! -e "$1" ]; do sleep 0.1; done
  printf 'exit\n'
}
# await <seconds> <condition...>: waits until the condition holds.
await() {
  limit=$(($1 * 10))
  shift
  while ! "$@" && [ "$limit" -gt 0 ]; do
    sleep 0.1
    limit=$((limit - 1))
  done
}
running() { kill -0 "$1" 2>/dev/null; }
either_ended() { ! running "$1" || ! running "$2"; }
opened() { grep -q 'Database contents' "$1" 2>/dev/null; }

# In use by another process: the first holds it open while the second tries.
cp base.mod busy.mod
rm -f busy.gate
gated busy.gate | "$program" /INTERFACE=LINE /NAME=busy /STATUS=OLD >busy-first.out 2>&1 &
first=$!
await 300 opened busy-first.out
case_run busy 'DATABASE file is in use by another process'
touch busy.gate
expect_not_in busy.out 'READ-ONLY OR LOCKED' "busy"
wait $first || fail "busy: the first opening failed"
[ ! -e busy.mod-journal ] || fail "busy: a journal was left"

# A name that is not there, standard input not a terminal: refused at once,
# never asked for again.
printf 'exit\n' | "$program" /INTERFACE=LINE /STATUS=OLD >noname.out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "no name: exit code $rc"
expect_in noname.out 'Standard input is not a terminal' "no name"
expect_not_in noname.out 'Prefix?' "no name: asked again"

# A read-only folder: the journal cannot be made beside the model. Root may
# write anywhere, so the program then runs as the user nobody.
mkdir ro rocwd
cp base.mod ro/ro.mod
as_user=""
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null 2>&1; then
    chmod 755 "$work"
    chown -R 65534:65534 ro rocwd ini
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
  else
    as_user=skip
  fi
fi
if [ "$as_user" = skip ]; then
  echo "read-only folder: skipped (running as root without setpriv)"
else
  chmod 555 ro
  before=$(sum ro/ro.mod)
  (cd rocwd && printf 'exit\n' | $as_user "$program" /INTERFACE=LINE /PREFIX=../ro/ /NAME=ro /STATUS=OLD \
    >../ro.out 2>&1)
  rc=$?
  [ $rc -eq 1 ] || fail "read-only folder: exit code $rc"
  expect_in ro.out '../ro/ro.mod' "read-only folder"
  expect_in ro.out 'The folder is not writable: the journal cannot be made in' "read-only folder"
  expect_not_in ro.out 'PROGRAMMING ERROR' "read-only folder"
  [ "$(sum ro/ro.mod)" = "$before" ] || fail "read-only folder: the file changed"
  chmod 755 ro
fi

# A journal left by a killed save: the header page overwritten and the file
# grown after the journal took the saved length and page. The opening
# returns the file to that save, says so, and nothing about an unclean close.
cp base.mod killed.mod
python3 - <<'END' || fail "killed save: fixture"
import struct
data = open('killed.mod', 'rb').read()
def fnv(words, h=2166136261):
    for w in words:
        for b in range(4):
            h = ((h ^ ((w & 0xffffffff) >> (8 * b) & 0xff)) * 16777619) & 0xffffffff
    return h
def signed(x): return struct.unpack('<i', struct.pack('<I', x))[0]
salt, pages = 12345, len(data) // 16384
head = [0x4B534A4E, 1, 4096, salt, pages, 0]
page1 = list(struct.unpack('<4096i', data[:16384]))
journal = struct.pack('<8i', *head, signed(fnv(head)), 0)
journal += struct.pack('<4i', 1, salt, signed(fnv(page1, fnv([1, salt]))), 0) + data[:16384]
open('killed.mod-journal', 'wb').write(journal)
torn = bytearray(data)
torn[20:24] = struct.pack('<i', 7)  # the close counter of a save begun
open('killed.mod', 'wb').write(bytes(torn) + b'\1' * 3 * 16384)
END
printf 'exit\n' | "$program" /INTERFACE=LINE /NAME=killed /STATUS=OLD >killed.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "killed save: exit code $rc"
expect_in killed.out 'was left in the middle of a SAVE' "killed save"
expect_not_in killed.out 'NOT BEEN CLOSED' "killed save"
expect_not_in killed.out 'may be incorrect or incomplete' "killed save"
expect_in killed.out 'Number of variables          :      1' "killed save"
[ ! -e killed.mod-journal ] || fail "killed save: the journal stayed"

# Two creations of one model at the same moment, many rounds (thirty; the
# sanitizer build sets KESTRA_RACE_ROUNDS to fewer, as each of its processes
# starts and ends ten times slower and every round takes the same path).
rounds=${KESTRA_RACE_ROUNDS:-30}
for who in a b; do
  : >"$who.cmd"
  for i in 1 2 3 4 5; do echo "create variable $who$i '$who' distribution normal mean-std $i 1" >>"$who.cmd"; done
done
round=1
while [ $round -le "$rounds" ]; do
  rm -f race.mod race.mod.bak race.jnl race.gate
  # Each holds its model until one of the two has ended (the loser, refused),
  # so the two always overlap; which one creates the file first is left to
  # chance. Two that both succeed both hold on until the time runs out.
  gated race.gate | "$program" /INTERFACE=LINE /NAME=race /STATUS=NEW /COMMAND-FILE=a.cmd >race-a.out 2>&1 &
  pa=$!
  gated race.gate | "$program" /INTERFACE=LINE /NAME=race /STATUS=NEW /COMMAND-FILE=b.cmd >race-b.out 2>&1 &
  pb=$!
  await 300 either_ended $pa $pb
  touch race.gate
  wait $pa
  ra=$?
  wait $pb
  rb=$?
  if [ $ra -eq 0 ] && [ $rb -ne 0 ]; then
    winner=a loser=b
  elif [ $rb -eq 0 ] && [ $ra -ne 0 ]; then
    winner=b loser=a
  else
    fail "race round $round: exit codes $ra and $rb"
    round=$((round + 1))
    continue
  fi
  expect_in "race-$loser.out" 'in use by another process' "race round $round: the loser"
  printf 'print variable *\nexit\n' | "$program" /INTERFACE=LINE /NAME=race /STATUS=OLD >race-check.out 2>&1
  expect_in race-check.out 'Number of variables          :      5' "race round $round"
  for i in 1 2 3 4 5; do expect_in race-check.out "$winner$i" "race round $round: $winner$i lost"; done
  round=$((round + 1))
done

# A disk that fills: a 2 MiB tmpfs.
mkdir full
if mount -t tmpfs -o size=2m tmpfs full 2>/dev/null; then
  trap 'umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
  python3 - <<'END'
with open('hundred.cmd', 'w') as f:
    for i in range(100): f.write(f"create variable v{i} 'v' distribution normal mean-std {i + 1} 1\n")
    f.write('exit\n')
with open('fill.cmd', 'w') as f:
    for i in range(5000):
        f.write(f"create variable w{i} 'a description long enough to fill pages' distribution normal mean-std 1 1\n")
    f.write('exit\n')
END
  (cd full && "$program" /INTERFACE=LINE /NAME=m /STATUS=NEW /COMMAND-FILE=../hundred.cmd </dev/null >../full1.out 2>&1) ||
    fail "full disk: the saved model"
  cp full/m.mod saved.mod
  (cd full && "$program" /INTERFACE=LINE /NAME=m /STATUS=OLD /COMMAND-FILE=../fill.cmd </dev/null >../full2.out 2>&1)
  rc=$?
  [ $rc -eq 1 ] || fail "full disk: the build's exit code $rc"
  expect_in full2.out 'NO SPACE LEFT ON DEVICE' "full disk: the build"
  expect_in full2.out 'Cannot close database file properly' "full disk: the build"
  cmp -s full/m.mod saved.mod || fail "full disk: the file is not back at its last save"
  [ "$(wc -c <full/m.mod)" -eq "$(wc -c <saved.mod)" ] || fail "full disk: the file's length"
  [ ! -e full/m.mod-journal ] || fail "full disk: a journal was left"
  # Still full: a listing writes nothing and does not end 0 if anything failed.
  dd if=/dev/zero of=full/filler bs=4k 2>/dev/null
  printf 'print variable v1\nexit\n' | (cd full && "$program" /INTERFACE=LINE /NAME=m /STATUS=OLD) >full3.out 2>&1
  rc=$?
  cmp -s full/m.mod saved.mod || fail "full disk: the listing changed the file"
  if grep -q 'NO SPACE\|ERROR\|Cannot' full3.out; then
    [ $rc -ne 0 ] || fail "full disk: a listing that failed ended 0"
  else
    [ $rc -eq 0 ] || fail "full disk: the listing's exit code $rc"
  fi
  expect_not_in full3.out 'PROGRAMMING ERROR' "full disk: the listing"
  # A NEW model built until the disk is full; then runs that only list the
  # commands ("?"), with the disk still full and after room is made, write
  # nothing: the file stays byte for byte, with no failed allocation.
  rm -f full/*
  (cd full && "$program" /INTERFACE=LINE /NAME=n /STATUS=NEW /COMMAND-FILE=../fill.cmd </dev/null >../fulln.out 2>&1)
  expect_in fulln.out 'Cannot create variable' "full disk: the new model's build"
  cp full/n.mod left.mod
  dd if=/dev/zero of=full/filler bs=4k 2>/dev/null
  for when in full roomy; do
    [ $when = roomy ] && rm -f full/filler && mount -o remount,size=8m full
    printf '?\nexit\n' | (cd full && "$program" /INTERFACE=LINE /NAME=n /STATUS=OLD) >"list-$when.out" 2>&1
    rc=$?
    [ $rc -eq 0 ] || fail "full disk, a listing on the disk $when: exit code $rc"
    expect_in "list-$when.out" 'CREATE' "full disk, a listing on the disk $when: the commands"
    expect_in "list-$when.out" 'Database file closed' "full disk, a listing on the disk $when"
    expect_not_in "list-$when.out" 'Failed to ALLOCATE' "full disk, a listing on the disk $when"
    cmp -s full/n.mod left.mod || fail "full disk, a listing on the disk $when: the file changed"
  done
  # print_full <name> <what to print>: prints into the print file <name>.LIS
  # on the full disk; the print file's failure is said once, when it
  # happens, and the run does not end 0.
  print_full() {
    printf 'set print destination file\nset print name %s\nprint %s\nexit\n' "$1" "$2" |
      (cd full && "$program" /INTERFACE=LINE /NAME=n /STATUS=OLD) >"print-$1.out" 2>&1
    rc=$?
    [ $rc -eq 1 ] || fail "full disk, print $2: exit code $rc"
    expect_once "print-$1.out" 'Failed to write the print file' "full disk, print $2"
    expect_in "print-$1.out" 'no space left on device' "full disk, print $2"
    expect_not_in "print-$1.out" 'Error during close of print file' "full disk, print $2"
    expect_not_in "print-$1.out" 'PROGRAMMING ERROR' "full disk, print $2"
  }
  # A report longer than the room left on the disk; the lines the file kept
  # are whole: it ends with the end of a line.
  avail=$(df -k full | awk 'NR == 2 { print $4 }')
  dd if=/dev/zero of=full/filler bs=1k count=$((avail - 64)) 2>/dev/null
  print_full listing 'variable *'
  [ "$(tail -c 1 full/listing.LIS | od -An -c | tr -d ' ')" = '\n' ] ||
    fail "full disk, a long report: the print file ends inside a line"
  # No room at all: a short report, which the print file holds until the
  # report ends, fails there. (The message log of the last run goes too: a
  # run that starts moves it aside over the older one, which makes room.)
  rm -f full/listing.LIS* full/KESTRA.MLG*
  dd if=/dev/zero of=full/filler2 bs=4k 2>/dev/null
  print_full short 'variable w1'
  umount full
else
  echo "full disk: skipped (mounting a tmpfs is not allowed here)"
fi

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '/Installation/,$p' "$f" | grep -v '^create\|Created' | head -30; done
  exit 1
fi
echo "failed openings: all checks passed"
