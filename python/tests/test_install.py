"""The driver installed as a user installs it: pip into a virtual environment,
offline, with the build backend the system has (Debian's python3-setuptools
and python3-wheel, seen through --system-site-packages), then the README's
Python example run with that environment's Python in a folder of its own.

The source is copied first, since setuptools writes its build folders beside
the sources; pip's own temporary folders go below the test's folder too.
"""

import math
import os
import re
import shutil
import subprocess
import sys

import pytest

SOURCE = os.path.join(os.environ.get("KESTRA_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..")))


def readme_example():
    """The indented code block of the README's section "From Python" that
    imports kestra."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as readme:
        text = readme.read()
    section = text.split("\n## From Python\n", 1)[1].split("\n## ", 1)[0]
    for block in re.findall(r"\n\n((?:    [^\n]*\n|\n)+)", section):
        if "import kestra" in block:
            return "\n".join(line[4:] for line in block.rstrip("\n").split("\n")) + "\n"
    raise AssertionError("no example that imports kestra in the section From Python")


def test_pip_installs_the_driver_and_the_readme_example_runs(tmp_path):
    source = tmp_path / "source"
    shutil.copytree(os.path.join(SOURCE, "python"), source,
                    ignore=shutil.ignore_patterns("tests", "__pycache__", "build", "*.egg-info", "CMakeLists.txt"))
    env = dict(os.environ)
    env["TMPDIR"] = str(tmp_path)
    env.pop("PYTHONPATH", None)
    environment = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(environment)], check=True, env=env)
    python = str(environment / "bin" / "python")
    pip = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index",
                          "--no-cache-dir", str(source)], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True)
    (tmp_path / "pip.log").write_text(pip.stdout)
    assert pip.returncode == 0, pip.stdout
    assert "Successfully installed kestra-" in pip.stdout

    # The installed package, not the source: its version, its type marker.
    found = subprocess.run([python, "-c", "import kestra, os; print(kestra.__version__); "
                            "print(os.path.dirname(kestra.__file__))"],
                           cwd=tmp_path, env=env, stdout=subprocess.PIPE, text=True, check=True).stdout.split("\n")
    assert found[0] == "5.1.post1"
    assert found[1].startswith(str(environment))
    assert os.path.isfile(os.path.join(found[1], "py.typed"))

    # The README's example, as written there, finds the program through
    # KESTRA_PROGRAM and prints beta, P, the design point and the importance.
    work = tmp_path / "work"
    work.mkdir()
    (work / "example.py").write_text(readme_example())
    run = subprocess.run([python, "example.py"], cwd=work, env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True, timeout=300)
    assert run.returncode == 0, run.stdout
    numbers = [float(n) for n in re.findall(r"[-+]?\d+\.\d+(?:e[-+]?\d+)?", run.stdout)]
    beta = 100.0 / 1300.0 ** 0.5
    assert numbers[0] == pytest.approx(beta, rel=1e-12), run.stdout
    assert (work / "m1.mod").exists()


def test_the_readme_openturns_comparison_gives_the_same_study():
    # The README sets the same R - S study beside an OpenTURNS script; run
    # with the system's OpenTURNS it gives the closed-form FORM result.
    pytest.importorskip("openturns")
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as readme:
        section = readme.read().split("\n## From Python\n", 1)[1].split("\n## ", 1)[0]
    script = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    run = subprocess.run([sys.executable, "-c", script], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, timeout=300)
    assert run.returncode == 0, run.stdout
    beta, probability = (float(x) for x in run.stdout.split()[:2])
    assert beta == pytest.approx(100.0 / 1300.0 ** 0.5, rel=1e-9)
    assert probability == pytest.approx(0.5 * math.erfc(beta / math.sqrt(2.0)), rel=1e-9)
