"""Drive KESTRA from Python over its child mode.

The program is started as the child of this process: it reads one command at
a time on standard input, and after each command it answers with a listing of
the buffer "Parent" (the values a Get command put there, the next prompt) and
the event 0 (done) or 1 (refused or failed). A Session sends a command,
collects what the program printed up to that answer and raises CommandError
on a refused, failed or unfinished command; the session goes on. Results are
fetched through the program's Get commands, at full precision: nothing is
recomputed here but the importance factors' shares of the design point.

>>> import kestra, tempfile
>>> model = ["create variable r 'resistance' distribution normal mean-std 200 20",
...          "create variable s 'load effect' distribution normal mean-std 100 30",
...          "create function margin 'R - S' formula ( include r 'r' s 's' ) 'r - s'",
...          "create variable m 'safety margin' function margin r s",
...          "create event fail 'failure' single m < 0"]
>>> with kestra.Session("m1", folder=tempfile.mkdtemp(), new=True) as s:
...     for line in model:
...         printed = s.command(line)
...     result = s.run("fail", method="form")
>>> result.method, round(result.beta, 10), round(result.probability, 12)
('FORM', 2.7735009811, 0.002772833658)

The program is the one named by program=, else by the environment variable
KESTRA_PROGRAM, else kestra on PATH.
"""

from kestra.reports import parse_result
from kestra.session import CommandError, NoResultError, Result, Session

# The program's release 5.1-01 in the spelling of Python's versions.
__version__ = "5.1.post1"

__all__ = ["Session", "Result", "CommandError", "NoResultError", "parse_result", "__version__"]
