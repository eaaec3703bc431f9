"""A KESTRA session in child mode: one command at a time, its answer read up
to the program's listing of the next prompt and the command's event."""

import os
import re
import shutil
import subprocess

from kestra.reports import parse_result

# After each command the child lists the buffer "Parent" (the next prompt)
# and the event: 0 done, 1 refused or failed; then it writes the prompt and
# waits. The end of the session is the event -1.
_ANSWER = re.compile(r"  Prompt :\n      ([^\n]*)\n  Event :\n      (-?\d+)\n([^\n]*)\Z")
_END = re.compile(r"  Event :\n      -1\n")


class CommandError(Exception):
    """A command the program refused or that failed; OUTPUT is what the
    program printed for it. ENDED is true when the program ended the session
    on it (line and child mode end the run on input the command language
    cannot take, such as an unknown word), having closed the model in order."""

    def __init__(self, command, output, ended=False):
        self.command = command
        self.output = output
        self.ended = ended
        super().__init__("%s: %s" % (command, output.strip() or "refused"))


def _find_program(program):
    if program:
        return program
    named = os.environ.get("KESTRA_PROGRAM")
    if named:
        return named
    found = shutil.which("kestra")
    if found:
        return found
    raise FileNotFoundError("the program kestra is not on PATH; pass program= or set KESTRA_PROGRAM")


class Session:
    """The model NAME.mod of FOLDER, opened by a KESTRA child process.

    new=True creates the model, new=False opens an existing one, and None
    (the default) creates it only when its file is missing. Used as a context
    manager, the session closes the model in order on leaving, also on an
    exception; close() does so by hand."""

    def __init__(self, name, folder=".", new=None, program=None):
        self.name = name
        self.folder = os.path.abspath(folder)
        if new is None:
            new = not os.path.exists(os.path.join(self.folder, name + ".mod"))
        self.new = new
        self.program = _find_program(program)
        self.process = None
        self.exit_code = None
        self.startup = ""
        self._pending = b""

    # ---- life ------------------------------------------------------------------

    def open(self):
        args = [self.program, "/PARENT-NETADDR=1", "/PARENT-NODE=python", "/PREFIX=./",
                "/NAME=" + self.name, "/STATUS=" + ("NEW" if self.new else "OLD")]
        self.process = subprocess.Popen(args, cwd=self.folder, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        bufsize=0, start_new_session=True)
        # The first prompt has no listing before it: an empty line is answered
        # with one, and does nothing else.
        try:
            self.startup = self._exchange("")[0]
        except CommandError as error:
            self.startup = error.output
            self.close()
            raise
        return self

    def close(self):
        """Ends the session as EXIT does: the model saved and closed. Answers
        the program's exit code."""
        if self.process is None:
            return self.exit_code
        process, self.process = self.process, None
        try:
            if process.poll() is None:
                process.stdin.write(b"exit\n")
                process.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        while process.stdout.read(65536):
            pass
        self.exit_code = process.wait()
        return self.exit_code

    def __enter__(self):
        if self.process is None:
            self.open()
        return self

    def __exit__(self, kind, value, traceback):
        self.close()
        return False

    # ---- commands --------------------------------------------------------------

    def command(self, line):
        """Runs one command and answers what it printed; a refused or failed
        command raises CommandError with that text."""
        if "\n" in line or "\r" in line:
            raise ValueError("one command a call: the line holds a line end")
        if self.process is None:
            raise RuntimeError("the session is closed")
        output, event = self._exchange(line)
        if event != 0:
            raise CommandError(line, output)
        return output

    def run_file(self, path):
        """Runs a command file; answers what its commands printed."""
        path = os.path.abspath(path)
        if not os.path.isfile(path):
            raise FileNotFoundError(path)
        return self.command("@'%s'" % path.replace("'", "''"))

    def result(self, event=None):
        """The figures of the last result (of EVENT, when named) from the
        program's own report: probability, beta, method, design_point,
        importance and sensitivities."""
        text = self.command("print result all")
        figures = parse_result(text)
        if event is not None and (figures["event"] or "").lower() != event.lower():
            raise CommandError("print result all", "the last result is not of the event %s" % event)
        return figures

    # ---- the channel -----------------------------------------------------------

    def _exchange(self, line):
        process = self.process
        try:
            process.stdin.write(line.encode("latin-1") + b"\n")
            process.stdin.flush()
        except (BrokenPipeError, OSError):
            output = _END.sub("", self._drain())
            self.exit_code = process.wait()
            self.process = None
            raise CommandError(line, output + "(the program has ended)\n", ended=True)
        data = b""
        while True:
            chunk = os.read(process.stdout.fileno(), 65536)
            if not chunk:
                text = _END.sub("", data.decode("latin-1"))
                self.exit_code = process.wait()
                self.process = None
                raise CommandError(line, text + "(the program ended with code %d)\n" % self.exit_code, ended=True)
            data += chunk
            text = data.decode("latin-1")
            match = _ANSWER.search(text)
            if match and match.group(3).rstrip() == match.group(1).rstrip():
                return text[:match.start()], int(match.group(2))

    def _drain(self):
        try:
            return self.process.stdout.read().decode("latin-1")
        except OSError:
            return ""
