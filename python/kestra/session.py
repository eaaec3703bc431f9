"""A KESTRA session in child mode: one command at a time, its answer read up
to the program's listing of the next prompt and the command's event.

After each command the child lists the buffer "Parent" in the dump form: the
values a Get command put there (the results a parent asks for), then the
prompt it waits at and the event (0 done, 1 refused or failed; -1 the child
ends). Results are fetched through those Get commands, so every number is the
program's own double, whatever the print settings send elsewhere.
"""

from __future__ import annotations

import math
import os
import re
import shutil
import subprocess
from dataclasses import dataclass, field
from typing import Dict, Iterator, List, Optional, Tuple, Union

from kestra.reports import parse_result

# The listing's end: the prompt and the event, then the prompt written again
# for a reader at a terminal.
_ANSWER = re.compile(r"  Prompt :\n      ([^\n]*)\n  Event :\n      (-?\d+)\n([^\n]*)\Z")
_END = re.compile(r"  Event :\n      -1\n")
_KEY_LINE = re.compile(r"^  (\S.*) :$")
_VALUE_LINE = "      "
# The announcement of a run ("Starting FORM calculation", "Starting Monte
# Carlo simulation") names its method.
_STARTING = re.compile(r"^\s*Starting (.+?)(?: calculation)?\s*$")

PathLike = Union[str, "os.PathLike[str]"]


class CommandError(Exception):
    """A command the program refused, that failed or that it could not finish.

    ``output`` is what the program printed for it; ``asked`` names what the
    program asked for when the command left it waiting for more input (the
    command is then dropped and the program is back at its top level);
    ``ended`` is true when the program ended the session on it."""

    def __init__(self, command: str, output: str, ended: bool = False, asked: Optional[str] = None):
        self.command = command
        self.output = output
        self.ended = ended
        self.asked = asked
        if asked is not None:
            text = "the command is not complete: the program asks for %s" % asked
        else:
            text = output.strip() or "refused"
        super().__init__("%s: %s" % (command, text))


class NoResultError(LookupError):
    """The model holds no result (no analysis has run), or none of the event
    asked for. The session stays open."""


@dataclass(frozen=True)
class Result:
    """The current result of the model, as the program holds it.

    ``beta`` and ``probability`` are the best the analysis gives (SORM where
    it ran, else FORM; a simulation's estimate); ``cov`` is the coefficient
    of variation of a simulated probability (None for FORM and SORM).
    ``design_point_x`` and ``design_point_u`` hold the design point of a
    single event's variables in the physical and the standard normal space (a
    function variable has no U coordinate); ``event_points_x`` and
    ``event_points_u`` the design point of each single event of the result by
    its name: for a union, each member's own point, for an intersection, the
    joint point. A union of intersections gives each intersection's joint
    point instead, in ``intersection_points_x`` and ``intersection_points_u``
    by the intersection's number as the program lists it ("1", "2" ...) and
    then by member, since one member has a point in each intersection it
    belongs to. Where the program gives bounds on the probability of a system
    (``method`` "FORM/SORM bounds"), ``beta`` and ``probability`` are None
    and ``beta_bounds`` and ``probability_bounds`` hold (lower, upper).
    ``importance`` is the program's importance factors as
    fractions that sum to 1, by variable or by group of variables that the
    program reports together ("ImpGroup-1": correlated variables, or
    variables whose distributions depend on one another); empty where the
    result has none. ``sensitivities[target]
    [parameter]`` is d target / d parameter ("Beta", "Probability",
    "Log10-Prob" by "r-Mean" ...) where sensitivities were computed;
    ``main`` every main result the program offers by its key ("Beta-FORM",
    "Prob-FORM", "CoV-Prob" ...), but for the confidence bounds of a
    simulation, which not every estimate has (asking for a value the result
    does not hold is a failed command for the program's exit code)."""

    event: Optional[str]
    method: Optional[str]
    beta: Optional[float]
    probability: Optional[float]
    cov: Optional[float] = None
    design_point_x: Dict[str, float] = field(default_factory=dict)
    design_point_u: Dict[str, float] = field(default_factory=dict)
    event_points_x: Dict[str, Dict[str, float]] = field(default_factory=dict)
    event_points_u: Dict[str, Dict[str, float]] = field(default_factory=dict)
    intersection_points_x: Dict[str, Dict[str, Dict[str, float]]] = field(default_factory=dict)
    intersection_points_u: Dict[str, Dict[str, Dict[str, float]]] = field(default_factory=dict)
    beta_bounds: Optional[Tuple[float, float]] = None
    probability_bounds: Optional[Tuple[float, float]] = None
    importance: Dict[str, float] = field(default_factory=dict)
    sensitivities: Dict[str, Dict[str, float]] = field(default_factory=dict)
    main: Dict[str, float] = field(default_factory=dict)


def _find_program(program: Optional[PathLike]) -> str:
    if program:
        return os.fspath(program)
    named = os.environ.get("KESTRA_PROGRAM")
    if named:
        return named
    found = shutil.which("kestra")
    if found:
        return found
    raise FileNotFoundError("the program kestra is not on PATH; pass program= or set KESTRA_PROGRAM")


def _buffer_entries(text: str) -> Dict[str, List[str]]:
    """The entries of the listing that ends TEXT (the part before the prompt's
    entry): key and value lines read backwards up to the first line that is
    neither; value lines above the listing's first key are not its own."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    entries: Dict[str, List[str]] = {}
    values: List[str] = []
    for line in reversed(lines):
        key = _KEY_LINE.match(line)
        if key:
            entries.setdefault(key.group(1), list(reversed(values)))
            values = []
        elif line.startswith(_VALUE_LINE):
            values.append(line[len(_VALUE_LINE):])
        else:
            break
    return entries


def _choices(listing: str) -> List[str]:
    """The words of a "?" listing: the alternatives of the item the program
    asks for (a list's selected names stand in parentheses)."""
    words: List[str] = []
    for line in listing.split("\n"):
        if not line.strip() or "Available values" in line:
            continue
        for word in line.split():
            words.append(word.strip("()"))
    return words


class Session:
    """The model NAME.mod of FOLDER, opened by a KESTRA child process.

    new=True creates the model, new=False opens an existing one, and None
    (the default) creates it only when its file is missing. The program is
    PROGRAM, else the one KESTRA_PROGRAM names, else kestra on PATH. Used as
    a context manager, the session closes the model in order on leaving, also
    on an exception; close() does so by hand.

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
    ...     sorted(s.variables()), list(s.events())
    (['m', 'r', 's'], ['fail'])
    >>> round(result.beta, 10), round(result.importance["s"], 10)
    (2.7735009811, 0.6923076923)
    """

    def __init__(self, name: str, folder: PathLike = ".", new: Optional[bool] = None,
                 program: Optional[PathLike] = None):
        self.name = name
        self.folder = os.path.abspath(os.fspath(folder))
        if new is None:
            new = not os.path.exists(os.path.join(self.folder, name + ".mod"))
        self.new = new
        self.program = _find_program(program)
        self.process: Optional[subprocess.Popen] = None
        self.exit_code: Optional[int] = None
        self.startup = ""
        self._top_prompt = ""
        self._methods: Dict[str, str] = {}
        self._analysed: Optional[str] = None
        self._analysed_values: Optional[Dict[str, str]] = None

    # ---- life ------------------------------------------------------------------

    def open(self) -> "Session":
        """Starts the program on the model; raises CommandError when the
        model cannot be opened."""
        args = [self.program, "/PARENT-NETADDR=1", "/PARENT-NODE=python", "/PREFIX=./",
                "/NAME=" + self.name, "/STATUS=" + ("NEW" if self.new else "OLD")]
        self.process = subprocess.Popen(args, cwd=self.folder, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        bufsize=0, start_new_session=True)
        # The first prompt has no listing before it: an empty line is answered
        # with one, and does nothing else.
        try:
            self.startup, event, self._top_prompt = self._exchange("")
        except CommandError as error:
            self.startup = error.output
            self.close()
            raise
        if event != 0:
            self.close()
            raise CommandError("", self.startup)
        return self

    def close(self) -> Optional[int]:
        """Ends the session as EXIT does: the model saved and closed. Answers
        the program's exit code (0 when every command was done)."""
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

    def __enter__(self) -> "Session":
        if self.process is None:
            self.open()
        return self

    def __exit__(self, kind, value, traceback) -> bool:
        self.close()
        return False

    # ---- commands --------------------------------------------------------------

    def command(self, line: str) -> str:
        """Runs one whole command and answers what it printed.

        A command the program refuses or that fails raises CommandError with
        that text; so does a command that leaves the program asking for more
        (its ``asked`` names what): the command is dropped, and the program
        waits at its top level for the next one."""
        if "\n" in line or "\r" in line:
            raise ValueError("one command a call: the line holds a line end")
        if line.rstrip().endswith("\\"):
            raise ValueError("one command a call: a line that ends with \\ goes on in the next")
        output, event, prompt = self._checked_exchange(line)
        if prompt != self._top_prompt:
            self._back_to_top()
            raise CommandError(line, output, asked=prompt.strip().rstrip("?").strip() or prompt)
        if event != 0:
            raise CommandError(line, output)
        if self._note_method(output):
            # Which result is current is the program's to say: the values
            # it holds now stand for the run just announced, and a later
            # result (a command file's, a selection however abbreviated)
            # answers other values.
            self._analysed_values = self._main_values()
        return output

    def run_file(self, path: PathLike) -> str:
        """Runs a command file; answers what its commands printed."""
        path = os.path.abspath(os.fspath(path))
        if not os.path.isfile(path):
            raise FileNotFoundError(path)
        return self.command("@'%s'" % path.replace("'", "''"))

    def run(self, event: str, method: Optional[str] = None) -> Result:
        """Runs the probability analysis of EVENT and answers its result.

        METHOD, when given, is the analysis method as the command language
        names it after "select analysis-method probability" ("form", "sorm",
        "monte-carlo-simulation central-normal", "directional-simulation"
        ...); it stays the model's method for later runs."""
        if method is not None:
            self.command("select analysis-method probability " + method)
        self.command("run probability-analysis named-event " + event)
        return self.result(event)

    def variables(self) -> Iterator[str]:
        """The names of the model's variables."""
        return iter(self._listing("print variable"))

    def events(self) -> Iterator[str]:
        """The names of the model's events."""
        return iter(self._listing("print event"))

    def result(self, event: Optional[str] = None) -> Result:
        """The current result (of EVENT, when named), fetched through the
        program's Get commands at full precision. Raises NoResultError when
        there is none; the session stays open."""
        offered = self._result_offered()
        if offered is None:
            raise NoResultError("the model holds no result: run an analysis first")
        values = self._main_values(offered)
        if values != self._analysed_values:
            self._analysed = None
        main = {key: float(value) for key, value in values.items()}
        # The result's single events: the analysed event itself, or the
        # members of a union or an intersection. A union of intersections is
        # asked by intersection first.
        events = self._listing("get result design-point") if "DESIGN-POINT" in offered else []
        intersections: List[str] = []
        if self._last_prompt.startswith("Intersection"):
            intersections, events = events, []
        elif not self._last_prompt.startswith("Single Event"):
            events = []
        analysed = self._analysed_event(events)
        if event is not None and analysed is not None and event.lower() != analysed.lower():
            raise NoResultError("the current result is not of the event %s" % event)
        result_event = event if event is not None else analysed
        points_x: Dict[str, Dict[str, float]] = {}
        points_u: Dict[str, Dict[str, float]] = {}
        joint_x: Dict[str, Dict[str, Dict[str, float]]] = {}
        joint_u: Dict[str, Dict[str, Dict[str, float]]] = {}
        # A design point is stored where FORM ran (alone, before SORM, for the
        # bounds of a system, or as the start of a design-point simulation).
        if any(k.endswith("-FORM") or k == "Beta-Lower" for k in main):
            points_x, points_u = self._design_points("get result design-point", events)
            for number in intersections:
                prefix = "get result design-point " + number
                joint_x[number], joint_u[number] = self._design_points(prefix, self._listing(prefix))
        single = result_event is not None and [e.lower() for e in events] == [result_event.lower()]
        importance: Dict[str, float] = {}
        if "IMPORTANCE" in offered:
            for name in self._listing("get result importance"):
                got = self._get("get result importance " + name)
                if got.get("ImportancePercent"):
                    importance[got["ImportanceName"][0]] = float(got["ImportancePercent"][0]) / 100.0
        sensitivities: Dict[str, Dict[str, float]] = {}
        if "SENSITIVITY" in offered:
            targets = self._listing("get result sensitivity")
            parameters = self._listing("get result sensitivity " + targets[0]) if targets else []
            for target in targets:
                table: Dict[str, float] = {}
                for parameter in parameters:
                    got = self._get("get result sensitivity %s %s" % (target, parameter))
                    if got.get("ParamSens"):
                        table[got["ParamName"][0] if got.get("ParamName") else parameter] = \
                            float(got["ParamSens"][0])
                sensitivities[target] = table
        return Result(event=result_event, method=self._method(main, result_event),
                      beta=_first(main, "Beta-SORM", "Beta-FORM", "Beta"),
                      probability=_first(main, "Prob-SORM", "Prob-FORM", "Probability"),
                      cov=main.get("CoV-Prob"),
                      design_point_x=dict(points_x.get(events[0], {})) if single else {},
                      design_point_u=dict(points_u.get(events[0], {})) if single else {},
                      event_points_x=points_x, event_points_u=points_u,
                      intersection_points_x=joint_x, intersection_points_u=joint_u,
                      beta_bounds=_bounds(main, "Beta"), probability_bounds=_bounds(main, "Prob"),
                      importance=importance,
                      sensitivities=sensitivities, main=main)

    # ---- queries ---------------------------------------------------------------

    def _design_points(self, prefix: str, members: List[str]) -> Tuple[Dict[str, Dict[str, float]],
                                                                      Dict[str, Dict[str, float]]]:
        """Each member's design point in x and u, asked after PREFIX; a member
        the program holds no point for is left out."""
        points_x: Dict[str, Dict[str, float]] = {}
        points_u: Dict[str, Dict[str, float]] = {}
        for member in members:
            point_x: Dict[str, float] = {}
            point_u: Dict[str, float] = {}
            for variable in self._listing("%s %s" % (prefix, member)):
                for space, point in (("x-space", point_x), ("u-space", point_u)):
                    got = self._get("%s %s %s %s" % (prefix, member, variable, space))
                    values = got.get("DesignPoint")
                    if values:
                        point[variable] = float(values[0])
            if point_x or point_u:
                points_x[member], points_u[member] = point_x, point_u
        return points_x, points_u

    def _result_offered(self) -> Optional[List[str]]:
        """What the program offers after "get result" (None when the model
        holds no result)."""
        if "GET" not in self._listing("") or "RESULT" not in self._listing("get"):
            return None
        return self._listing("get result")

    def _main_values(self, offered: Optional[List[str]] = None) -> Optional[Dict[str, str]]:
        """The current result's main values as the program writes them (None
        when the model holds no result). OFFERED: what "get result" offers,
        when the caller has asked it already."""
        if offered is None:
            offered = self._result_offered()
            if offered is None:
                return None
        keys = self._listing("get result main-result") if "MAIN-RESULT" in offered else []
        values: Dict[str, str] = {}
        for key in (k for k in keys if not k.startswith("Conf-")):
            got = self._get("get result main-result " + key).get("ResultValue")
            if got:
                values[key] = got[0]
        return values

    def _get(self, line: str) -> Dict[str, List[str]]:
        """The entries a Get command put into the buffer; empty when the
        program has no such value (it said so)."""
        output, event, prompt = self._checked_exchange(line)
        if prompt != self._top_prompt:
            self._back_to_top()
            return {}
        return _buffer_entries(output) if event == 0 else {}

    def _listing(self, words: str) -> List[str]:
        """The alternatives the program offers after WORDS ("?" lists them;
        WORDS empty: the commands of the top level); an unfinished command
        is then dropped. Only words the program offers are given, so that
        no query is refused."""
        output, event, prompt = self._checked_exchange((words + " ?").strip())
        self._last_prompt = prompt
        if prompt != self._top_prompt:
            self._back_to_top()
        return _choices(output)

    _last_prompt = ""

    def _analysed_event(self, events: List[str]) -> Optional[str]:
        """The event the current result is of: the one this session last ran,
        else the one single event of the result, else the one its report
        names (a result made before this session)."""
        if self._analysed is not None:
            return self._analysed
        if len(events) == 1:
            return events[0]
        try:
            return parse_result(self.command("print result summary"))["event"]
        except CommandError:
            return None

    def _method(self, main: Dict[str, float], event: Optional[str]) -> Optional[str]:
        if "Beta-SORM" in main:
            return "SORM"
        if "Beta-FORM" in main:
            return "FORM"
        if "Beta-Lower" in main:
            return "FORM/SORM bounds"
        if event is not None and event.lower() in self._methods:
            return self._methods[event.lower()]
        # A simulation run before this session: its report names the method
        # (when the print goes to the screen).
        try:
            return parse_result(self.command("print result summary"))["method"]
        except CommandError:
            return None

    def _note_method(self, output: str) -> bool:
        """Keeps the method a run announced for the event it ran; answers
        whether the output announced a run."""
        announced = False
        event = None
        for line in output.split("\n"):
            analysed = re.match(r"^\s*Starting Probability Analysis of:\s*(\S+)", line)
            if analysed:
                event = analysed.group(1).lower()
                self._analysed = analysed.group(1)
                announced = True
                continue
            started = _STARTING.match(line)
            if started and event is not None and "linearization" not in line:
                self._methods[event] = started.group(1)
                event = None
        return announced

    # ---- the channel -----------------------------------------------------------

    def _checked_exchange(self, line: str) -> Tuple[str, int, str]:
        if self.process is None:
            raise RuntimeError("the session is closed")
        return self._exchange(line)

    def _back_to_top(self) -> None:
        """Drops an unfinished command: ".." ends it, and ends every loop."""
        for _ in range(8):
            output, event, prompt = self._exchange("..")
            if prompt == self._top_prompt:
                return
        raise CommandError("..", output, asked=prompt)

    def _exchange(self, line: str) -> Tuple[str, int, str]:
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
                return text[:match.start()], int(match.group(2)), match.group(1)

    def _drain(self) -> str:
        try:
            return self.process.stdout.read().decode("latin-1")
        except OSError:
            return ""


def _bounds(values: Dict[str, float], quantity: str) -> Optional[Tuple[float, float]]:
    lower, upper = values.get(quantity + "-Lower"), values.get(quantity + "-Upper")
    return None if lower is None or upper is None else (lower, upper)


def _first(values: Dict[str, float], *keys: str) -> Optional[float]:
    for key in keys:
        value = values.get(key)
        if value is not None and math.isfinite(value):
            return value
    return None
