"""The Python driver against the program itself, in child mode.

Example 01: R ~ N(200, 20), S ~ N(100, 30), M = R - S. Closed forms:
beta = 100 / sqrt(20^2 + 30^2) = 2.7735010, P = Phi(-beta) = 2.772834E-03,
and the design point x* = mu + sigma * alpha * beta gives r = s =
200 - 20 * (20 / sqrt(1300)) * beta = 169.2307692; importance 400/1300 and
900/1300 of 100 %.
"""

import math
import os
import signal
import subprocess
import sys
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
BETA = 100.0 / math.sqrt(1300.0)
POINT = 200.0 - 20.0 * (20.0 / math.sqrt(1300.0)) * BETA


def phi_minus(beta):
    return 0.5 * math.erfc(beta / math.sqrt(2.0))


def test_example_01_through_commands(tmp_path):
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        for line in EXAMPLE_01:
            session.command(line)
        session.command("run probability-analysis named-event fail")
        result = session.result()
        assert result == session.result(event="fail")
    assert session.exit_code == 0
    assert result["method"] == "FORM"
    assert result["beta"] == pytest.approx(BETA, abs=5e-5)
    assert result["probability"] == pytest.approx(phi_minus(BETA), rel=2e-5)
    assert result["design_point"]["r"] == pytest.approx(POINT, abs=1e-6)
    assert result["design_point"]["s"] == pytest.approx(POINT, abs=1e-6)
    assert result["importance"]["r"] == pytest.approx(100 * 400 / 1300, abs=0.05)
    assert result["importance"]["s"] == pytest.approx(100 * 900 / 1300, abs=0.05)
    assert (tmp_path / "m1.mod").exists()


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
        assert session.result()["beta"] == pytest.approx(BETA, abs=5e-5)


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


def test_a_refused_word_raises_and_the_program_ends_in_order(tmp_path):
    # Line and child mode end the run on input the command language cannot
    # take; the model keeps what the session made.
    with kestra.Session("m1", folder=tmp_path, new=True) as session:
        session.command(EXAMPLE_01[0])
        with pytest.raises(kestra.CommandError) as raised:
            session.command("create variable x 'x' distribution normol mean-std 0 1")
        assert raised.value.ended and session.process is None
        assert "normol does not match alternative list" in raised.value.output
        assert "Database file closed" in raised.value.output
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
