"""What the Python checks of the program share when they run it as a user
does: the program in line mode in a folder of its own, and the texts in its
output that no run may show, whatever its commands.

  code, out = run_line_mode(program, folder, ['/NAME=m', '/STATUS=NEW', '/COMMAND-FILE=f.jnl'])
  said = faults_in(out)   # the fault texts found, [] for none

The program's settings folder is FOLDER unless the caller's environment
names one (KESTRA_INI_DIR), so that no run reads or leaves the user's.
"""
import os
import subprocess

# A crash, a sanitizer report, a programming error or the fatal stop of the
# program: never in the output of a run, whatever its commands.
FAULT_TEXTS = ('PROGRAMMING ERROR', 'INTERNAL DS ERROR', 'KESTRA:WINDUP', 'AddressSanitizer', 'runtime error:',
               'LeakSanitizer', 'Segmentation fault', 'terminate called')


def faults_in(text):
    """The fault texts that TEXT holds."""
    return [fault for fault in FAULT_TEXTS if fault in text]


def run_line_mode(program, folder, args, stdin_text=None, timeout=None):
    """Runs PROGRAM /INTERFACE=LINE with ARGS in FOLDER, its standard input
    STDIN_TEXT (closed when None). Answers the exit code (None when it did
    not end within TIMEOUT seconds) and what it wrote to its output and
    error output, as one text (bytes as Latin-1, whatever a run wrote)."""
    env = dict(os.environ)
    env.setdefault('KESTRA_INI_DIR', folder)
    feed = {'input': stdin_text.encode('latin-1')} if stdin_text is not None else {'stdin': subprocess.DEVNULL}
    try:
        done = subprocess.run([program, '/INTERFACE=LINE'] + list(args), cwd=folder, capture_output=True, env=env,
                              timeout=timeout, **feed)
        return done.returncode, (done.stdout + done.stderr).decode('latin-1')
    except subprocess.TimeoutExpired as ended:
        return None, ((ended.stdout or b'') + (ended.stderr or b'')).decode('latin-1')
