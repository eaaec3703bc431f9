"""The Python driver against the program itself, in child mode.

Example 01: R ~ N(200, 20), S ~ N(100, 30), M = R - S. Closed forms:
beta = 100 / sqrt(20^2 + 30^2) = 2.7735010, P = Phi(-beta) = 2.772834E-03,
the unit normal vector alpha = (-20, 30) / sqrt(1300), the design point
u* = beta alpha in the standard normal space and x* = mu + sigma u*, so
r = s = 200 - 20 * (20 / sqrt(1300)) * beta = 169.2307692; importance
factors alpha^2 = 400/1300 and 900/1300; d beta / d mu_R = 1 / sqrt(1300) and
d beta / d sigma_R = -beta sigma_R / 1300 (Hohenbichler and Rackwitz).
"""

import dataclasses
import doctest
import math
import os
import signal
import subprocess
import sys
import tempfile
import textwrap
import time

import pytest

import kestra

EXAMPLE_01 = [
    "create variable r 'resistance' distribution normal mean-std 200 20",
    "create variable s 'load effect' distribution normal mean-std 100 30",
    "create function margin 'safety margin R - S' formula ( include r 'resistance' s 'load effect' ) 'r - s'",
    "create variable m 'safety margin' function margin r s",
    "create event fail 'resistance exceeded' single m < 0",
]
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
BETA = 100.0 / math.sqrt(1300.0)
ALPHA = {"r": -20.0 / math.sqrt(1300.0), "s": 30.0 / math.sqrt(1300.0)}
POINT = 200.0 - 20.0 * (20.0 / math.sqrt(1300.0)) * BETA
# What the program's doubles carry: a derivative-free search ends within a
# few units of the last place of beta.
FULL = 1e-12


def phi_minus(beta):
    return 0.5 * math.erfc(beta / math.sqrt(2.0))


def model_01(session):
    for line in EXAMPLE_01:
        session.command(line)


def test_example_01_at_full_precision(tmp_path):
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        model_01(session)
        session.command("run probability-analysis named-event fail")
        result = session.result()
        assert result == session.result(event="fail")
    assert session.exit_code == 0
    assert isinstance(result, kestra.Result) and dataclasses.is_dataclass(result)
    assert (result.event, result.method, result.cov) == ("fail", "FORM", None)
    assert result.beta == pytest.approx(BETA, rel=FULL)
    assert result.probability == pytest.approx(phi_minus(BETA), rel=FULL)
    for name in ("r", "s"):
        assert result.design_point_u[name] == pytest.approx(BETA * ALPHA[name], rel=FULL)
        assert result.design_point_x[name] == pytest.approx(POINT, rel=FULL)
        assert result.importance[name] == pytest.approx(ALPHA[name] ** 2, rel=FULL)
    # The function variable has a value at the design point, no U coordinate.
    assert "m" not in result.design_point_u and result.design_point_x["m"] == pytest.approx(0.0, abs=1e-9)
    assert result.main["Log10P-FORM"] == pytest.approx(math.log10(phi_minus(BETA)), rel=FULL)
    assert (tmp_path / "m1.mod").exists()


def test_run_with_sensitivities_while_the_print_goes_to_a_file(tmp_path):
    # The results come from the program's queries, not from the printed
    # report, which here goes to the print file.
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        model_01(session)
        session.command("assign sensitivity-calculation variable (only r-mean r-stand-dev s-mean s-stand-dev)")
        session.command("set print destination file")
        assert session.command("print variable r").strip() == ""
        result = session.run("fail", method="form")
    assert session.exit_code == 0
    assert result.method == "FORM"
    assert result.beta == pytest.approx(BETA, rel=FULL)
    beta = result.sensitivities["Beta"]
    # The resistance's mean raises beta, the load's lowers it.
    assert beta["r-Mean"] == pytest.approx(1.0 / math.sqrt(1300.0), rel=1e-7)
    assert beta["s-Mean"] == pytest.approx(-1.0 / math.sqrt(1300.0), rel=1e-7)
    assert beta["r-Stand-Dev"] == pytest.approx(-BETA * 20.0 / 1300.0, rel=1e-7)
    assert beta["s-Stand-Dev"] == pytest.approx(-BETA * 30.0 / 1300.0, rel=1e-7)
    # dP/dp = -phi(beta) d beta / dp.
    density = math.exp(-BETA * BETA / 2.0) / math.sqrt(2.0 * math.pi)
    assert result.sensitivities["Probability"]["r-Mean"] == pytest.approx(-density / math.sqrt(1300.0), rel=1e-6)


def test_a_simulation_gives_its_coefficient_of_variation(tmp_path):
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        model_01(session)
        # Fixed seeds: of random ones, about one in sixteen draws no failure
        # among 1000 samples (P = 0.0028), and a c.o.v. of P = 0 is undefined.
        session.command("define analysis-option seeds default")
        result = session.run("fail", method="monte-carlo-simulation central-normal")
        with pytest.raises(kestra.NoResultError):
            session.result(event="other")
    assert session.exit_code == 0
    assert result.method == "Monte Carlo simulation"
    # 1000 samples (the default stop): c.o.v. of the estimate sqrt((1 - p) / (n p)).
    p = result.probability
    assert 0 < p < 0.05
    assert result.cov == pytest.approx(math.sqrt((1.0 - p) / (1000.0 * p)), rel=1e-9)
    assert result.main["Stdv-Prob"] == pytest.approx(math.sqrt(p * (1.0 - p) / 1000.0), rel=1e-9)
    assert result.event == "fail" and result.design_point_u == {} and result.importance == {}


# A, B ~ N(100, 10) with correlation 0.5 and S ~ N(100, 20) independent,
# M = A + B - S: Var M = 100 + 100 + 2 * 0.5 * 100 + 400 = 700, beta =
# 100 / sqrt(700). In the independent standard normal space the shares of
# beta squared are alpha_S^2 = 400 / 700 for S and 300 / 700 for A and B
# together, whatever order decorrelates A and B; each one's own share
# u_i^2 / |u|^2 depends on that order (A and B are alike, their shares are
# not), which is why the program reports the pair as one group.
CORRELATED = [
    "create variable a 'first resistance' distribution normal mean-std 100 10",
    "create variable b 'second resistance' distribution normal mean-std 100 10",
    "create variable s 'load effect' distribution normal mean-std 100 20",
    "create function margin 'A + B - S' formula ( include a 'a' b 'b' s 's' ) 'a + b - s'",
    "create variable m 'safety margin' function margin a b s",
    "create event fail 'failure' single m < 0",
    "assign correlation (a b) basic numerical 0.5",
]


def openturns_classical_factors():
    """OpenTURNS's FORM of the same study: its importance factors in the
    independent standard normal space, by variable."""
    ot = pytest.importorskip("openturns")
    correlation = ot.CorrelationMatrix(3)
    correlation[0, 1] = 0.5
    X = ot.ComposedDistribution([ot.Normal(100.0, 10.0), ot.Normal(100.0, 10.0), ot.Normal(100.0, 20.0)],
                                ot.NormalCopula(correlation))
    M = ot.CompositeRandomVector(ot.SymbolicFunction(["a", "b", "s"], ["a + b - s"]), ot.RandomVector(X))
    solver = ot.AbdoRackwitz()
    solver.setMaximumAbsoluteError(1e-12)
    solver.setMaximumConstraintError(1e-12)
    form = ot.FORM(solver, ot.ThresholdEvent(M, ot.Less(), 0.0), X.getMean())
    form.run()
    factors = form.getResult().getImportanceFactors(ot.AnalyticalResult.CLASSICAL)
    return {name: factors[i] for i, name in enumerate("abs")}


def test_importance_factors_of_correlated_variables_come_from_the_program(tmp_path):
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        for line in CORRELATED:
            session.command(line)
        result = session.run("fail", method="form")
    assert result.beta == pytest.approx(100.0 / math.sqrt(700.0), rel=FULL)
    assert result.importance == pytest.approx({"s": 4.0 / 7.0, "ImpGroup-1": 3.0 / 7.0}, rel=FULL)
    u = result.design_point_u
    squares = sum(x * x for x in u.values())
    assert (u["a"] ** 2 + u["b"] ** 2) / squares == pytest.approx(3.0 / 7.0, rel=FULL)
    assert abs(u["a"] ** 2 - u["b"] ** 2) / squares > 0.1
    reference = openturns_classical_factors()
    assert result.importance["s"] == pytest.approx(reference["s"], abs=1e-9)
    assert result.importance["ImpGroup-1"] == pytest.approx(reference["a"] + reference["b"], abs=1e-9)


def test_the_members_design_points_of_a_union_and_an_intersection(tmp_path):
    # Example 03: e1 fails at 3 - (0.6 u1 + 0.8 u2) < 0, e2 at
    # 3.5 - (0.96 u1 - 0.28 u2) < 0 in independent standard normal u1, u2.
    # Each member's own design point is beta_i times its normal vector; the
    # intersection's joint point lies on both planes: u = (3.5/0.9, 0.78/0.936).
    with open(os.path.join(EXAMPLES, "03_series_parallel.jnl"), encoding="utf-8") as example:
        model = [line.strip() for line in example if line.startswith("create ")]
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        for line in model:
            session.command(line)
        series = session.run("series", method="form")
        parallel = session.run("parallel")
    assert (series.event, parallel.event) == ("series", "parallel")
    assert series.probability == pytest.approx(1.573922e-03, rel=1e-6)
    assert series.design_point_u == {} and set(series.event_points_u) == {"e1", "e2"}
    for event, (u1, u2) in {"e1": (1.8, 2.4), "e2": (3.36, -0.98)}.items():
        assert series.event_points_u[event] == pytest.approx({"u1": u1, "u2": u2}, rel=FULL, abs=FULL)
        assert series.event_points_x[event]["u1"] == pytest.approx(u1, rel=FULL)
    joint = {"u1": 3.5 / 0.9, "u2": 0.78 / 0.936}
    for event in ("e1", "e2"):
        assert parallel.event_points_u[event] == pytest.approx(joint, rel=FULL)
    for result in (series, parallel):
        assert set(result.importance) == {"u1", "u2"}
        assert sum(result.importance.values()) == pytest.approx(1.0, rel=FULL)


def test_each_intersections_point_and_the_bounds_of_a_union_of_intersections(tmp_path):
    # e1: u1 > 3, e2: 0.6 u1 + 0.8 u2 > 2.5, e3: 0.6 u1 - 0.8 u2 > 2 in
    # independent standard normals; sys = (e1 and e2) or (e1 and e3). Each
    # intersection's joint point is the corner of its two planes: (3, 0.875)
    # and (3, -0.25), so e1 has a point of its own in each. P(sys) = P(A) +
    # P(B) - P(e1 e2 e3) = 3.474330870744e-4 + 6.539549058616e-4 -
    # 1.170214222514e-5 (SciPy's bivariate normal and the triple's integral
    # over u1 > 3 of phi(u1) [Phi((0.6 u1 - 2)/0.8) - Phi((2.5 - 0.6 u1)/0.8)]).
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "tests", "data",
                        "design_point_union.jnl")
    with open(data, encoding="utf-8") as commands:
        model = [line.strip() for line in commands if line.startswith("create ")]
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        for line in model:
            session.command(line)
        result = session.run("sys", method="form")
    assert result.method == "FORM/SORM bounds" and result.probability is None
    assert result.event_points_u == {}
    corners = {"1": {"e1": (3.0, 0.875), "e2": (3.0, 0.875)},
               "2": {"e1": (3.0, -0.25), "e3": (3.0, -0.25)}}
    assert set(result.intersection_points_u) == set(corners)
    for number, members in corners.items():
        assert set(result.intersection_points_u[number]) == set(members)
        for member, (u1, u2) in members.items():
            assert result.intersection_points_u[number][member] == pytest.approx(
                {"u1": u1, "u2": u2}, rel=FULL, abs=FULL)
            assert result.intersection_points_x[number][member]["u2"] == pytest.approx(u2, rel=FULL)
    exact = 3.474330870744e-4 + 6.539549058616e-4 - 1.170214222514e-5
    lower, upper = result.probability_bounds
    assert lower <= exact * (1 + 1e-9) and upper >= exact * (1 - 1e-9)
    assert lower == pytest.approx(exact, rel=1e-8) and upper == pytest.approx(exact, rel=1e-8)
    assert result.beta_bounds == (result.main["Beta-Lower"], result.main["Beta-Upper"])


@pytest.mark.parametrize("line, asked", [
    ("create variable x 'x' distribution normal mean-std 0", "Stand-Dev"),
    ("select analysis-method probability monte-carlo-simulation", "Monte Carlo method"),
])
def test_an_unfinished_command_raises_and_the_next_command_runs(tmp_path, line, asked):
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        model_01(session)
        with pytest.raises(kestra.CommandError) as raised:
            session.command(line)
        assert raised.value.asked == asked and not raised.value.ended
        assert asked in str(raised.value)
        # The next command is a command, not the missing value.
        assert "resistance" in session.command("print variable r")
        assert sorted(session.variables()) == ["m", "r", "s"]
        assert session.run("fail", method="form").beta == pytest.approx(BETA, rel=FULL)


def test_no_result_raises_and_the_session_goes_on(tmp_path):
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        with pytest.raises(kestra.NoResultError):
            session.result()  # no event, no Get menu yet
        model_01(session)
        with pytest.raises(kestra.NoResultError):
            session.result()
        assert list(session.events()) == ["fail"]
        session.command("run probability-analysis named-event fail")
        assert session.result().beta == pytest.approx(BETA, rel=FULL)
        with pytest.raises(kestra.NoResultError):
            session.result(event="other")
    # Asking is no failed command.
    assert session.exit_code == 0


def test_a_closed_session_says_so(tmp_path):
    session = kestra.Session("m1", folder=tmp_path, new=True).open()
    session.command(EXAMPLE_01[0])
    assert session.close() == 0
    for call in (lambda: session.command("print variable r"), session.result, session.variables):
        with pytest.raises(RuntimeError, match="the session is closed"):
            call()


def test_the_docstring_examples_run(tmp_path, monkeypatch):
    monkeypatch.setattr(tempfile, "tempdir", str(tmp_path))
    for module in (kestra, kestra.session):
        failed, tried = doctest.testmod(module, optionflags=doctest.ELLIPSIS)
        assert tried > 0 and failed == 0, module.__name__


def test_the_version_is_the_program_release():
    release = subprocess.run([os.environ["KESTRA_PROGRAM"], "--version"], stdout=subprocess.PIPE,
                             text=True, check=True).stdout.split()[1]  # "KESTRA 5.1-01"
    upstream, revision = release.split("-")
    assert kestra.__version__ == "%s.post%d" % (upstream, int(revision))


def test_the_model_reopens_with_what_the_session_made(tmp_path):
    with kestra.Session("m1", folder=tmp_path) as session:
        assert session.new
        session.command(EXAMPLE_01[0])
    with kestra.Session("m1", folder=tmp_path) as session:
        assert not session.new
        assert "resistance" in session.command("print variable r")


def test_a_command_file_and_its_result(tmp_path):
    commands = tmp_path / "example.jnl"
    commands.write_text("\n".join(EXAMPLE_01 + ["run probability-analysis named-event fail"]) + "\n")
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        session.run_file(commands)
        assert session.result().beta == pytest.approx(BETA, rel=FULL)


@pytest.mark.parametrize("how", ["command file", "abbreviated words"])
def test_the_program_says_which_result_is_current(tmp_path, how):
    # The result of "fail" is kept as "keep"; "safe" (m > 150, beta
    # 50 / sqrt(1300)) is run last; then "keep" is made current again by
    # commands whose words do not name a selection of a result.
    selecting = tmp_path / "select.jnl"
    selecting.write_text("select result keep\n")
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        model_01(session)
        session.command("create event safe 'margin above 150' single m > 150")
        session.command("run probability-analysis named-event fail")
        session.command("save result keep 'fail kept'")
        assert session.run("safe").beta == pytest.approx(50.0 / math.sqrt(1300.0), rel=FULL)
        if how == "command file":
            session.run_file(selecting)
        else:
            session.command("sel r keep")
        result = session.result()
        assert (result.event, result.beta) == ("fail", pytest.approx(BETA, rel=FULL))
        assert session.result(event="fail") == result
        with pytest.raises(kestra.NoResultError):
            session.result(event="safe")
    assert session.exit_code == 0


def test_a_failed_command_raises_and_the_session_goes_on(tmp_path):
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        session.command(EXAMPLE_01[0])
        session.command(EXAMPLE_01[1])
        line = "assign correlation (r nosuch) basic numerical 0.99"
        with pytest.raises(kestra.CommandError) as raised:
            session.command(line)
        assert raised.value.command == line and not raised.value.ended
        assert "Cannot correlate only one variable." in raised.value.output
        assert "resistance" in session.command("print variable r")
    assert session.exit_code == 1  # the run had a failed command


@pytest.mark.parametrize("line, said", [
    ("create variable x 'x' distribution normol mean-std 0 1", "normol does not match alternative list"),
    ("print variable nosuch", "nosuch is not in the list"),
])
def test_a_refused_word_raises_and_the_session_goes_on(tmp_path, line, said):
    # A parent gives one command at a time: a word the command language
    # cannot take refuses that command, and the program waits for the next.
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        session.command(EXAMPLE_01[0])
        with pytest.raises(kestra.CommandError) as raised:
            session.command(line)
        assert not raised.value.ended and raised.value.asked is None
        assert said in raised.value.output and "Command refused." in raised.value.output
        assert "resistance" in session.command("print variable r")
        assert list(session.variables()) == ["r"]
    assert session.exit_code == 1
    with kestra.Session("m1", folder=tmp_path) as session:
        assert "resistance" in session.command("print variable r")


def test_an_exception_in_the_block_closes_the_model_in_order(tmp_path):
    with pytest.raises(ZeroDivisionError):
        with kestra.Session("m1", folder=tmp_path, new=True) as session:
            session.command(EXAMPLE_01[0])
            1 / 0
    assert session.process is None and session.exit_code == 0
    with kestra.Session("m1", folder=tmp_path) as session:
        assert "resistance" in session.command("print variable r")


def test_a_model_that_cannot_open_raises(tmp_path):
    with pytest.raises(kestra.CommandError):
        kestra.Session("missing", folder=tmp_path, new=False).open()


def running(pid):
    """Whether the process runs; an ended child that nobody has reaped yet
    (its parent was killed) counts as ended."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False


def test_killing_python_leaves_the_model_as_the_end_of_input_would(tmp_path):
    # A Python process opens a session, creates a variable, reports the
    # child's process number and is killed; the child reads the end of its
    # input and closes the model as it would at the end of any input.
    script = textwrap.dedent("""
        import os, signal, sys
        import kestra
        session = kestra.Session("m1", folder=sys.argv[1], new=True).open()
        session.command("create variable a 'kept' distribution normal mean-std 1 2")
        print(session.process.pid, flush=True)
        os.kill(os.getpid(), signal.SIGKILL)
    """)
    env = dict(os.environ)
    env["PYTHONPATH"] = os.path.dirname(os.path.dirname(kestra.__file__))
    done = subprocess.run([sys.executable, "-c", script, str(tmp_path)], env=env,
                          stdout=subprocess.PIPE, timeout=120)
    assert done.returncode == -signal.SIGKILL
    child = int(done.stdout.split()[0])
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and running(child):
        time.sleep(0.05)
    if running(child):
        pytest.fail("the child did not end after its parent was killed")
    with kestra.Session("m1", folder=tmp_path) as session:
        assert "kept" in session.command("print variable a")


def test_one_command_a_call(tmp_path):
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        with pytest.raises(ValueError):
            session.command("print variable r\nexit")


def test_a_result_asks_what_the_result_offers_once(tmp_path, monkeypatch):
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        model_01(session)
        session.command("run probability-analysis named-event fail")
        asked = []
        exchange = session._exchange
        monkeypatch.setattr(session, "_exchange", lambda line: asked.append(line) or exchange(line))
        result = session.result()
    assert asked.count("get result ?") == 1
    assert result.beta == pytest.approx(BETA, rel=FULL)
