"""Drive KESTRA from Python over its child mode.

The program is started as the child of this process: it reads one command at
a time on standard input, and after each command it answers with a listing of
the buffer "Parent" (the next prompt) and the event 0 (done) or 1 (refused or
failed). A Session sends a command, collects what the program printed up to
that answer and raises CommandError on event 1. Nothing is recomputed here:
results are read from the program's own reports.

    import kestra
    with kestra.Session("m1", new=True) as s:
        s.command("create variable r 'r' distribution normal mean-std 200 20")
        ...
        s.command("run probability-analysis named-event fail")
        print(s.result()["beta"])
"""

from kestra.session import CommandError, Session
from kestra.reports import parse_result

__all__ = ["Session", "CommandError", "parse_result"]
