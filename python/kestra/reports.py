"""Numbers from KESTRA's printed result reports.

The reports are read as the program prints them; no figure is recomputed.
A report starts with a title box ("Probability of : <event>", "Analysis
method : <method>"), then its figures: the probability and reliability index
lines of FORM and SORM, or the final-results table of a simulation, and the
tables of importance factors, the linearization (design) point and the
parametric sensitivities where they were computed.
"""

import re

_NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[EeDd][-+]?\d+)?"


def _number(text):
    return float(text.replace("D", "E").replace("d", "e"))


def _box_field(lines, label):
    pattern = re.compile(r"^\s*!\s*" + re.escape(label) + r"\s*:\s*(.*?)\s*!\s*$")
    for line in lines:
        match = pattern.match(line)
        if match:
            return match.group(1)
    return None


def _table_after(lines, title):
    """The rows of the table whose title line is TITLE: the lines after the
    underline of its headings, up to the first blank line."""
    for i, line in enumerate(lines):
        if line.strip() != title:
            continue
        j = i + 1
        while j < len(lines) and not lines[j].strip().startswith("---"):
            j += 1
        rows = []
        for row in lines[j + 1:]:
            if not row.strip():
                break
            rows.append(row)
        return rows
    return []


def _labelled(lines, label):
    pattern = re.compile(r"^\s*" + re.escape(label) + r"\s*:\s*(" + _NUMBER + r")\s*$")
    for line in lines:
        match = pattern.match(line)
        if match:
            return _number(match.group(1))
    return None


def _simulation_row(lines, label):
    pattern = re.compile(r"^\s*" + re.escape(label) + r"\s+(" + _NUMBER + r")")
    for line in lines:
        match = pattern.match(line)
        if match:
            return _number(match.group(1))
    return None


def _importance(lines):
    factors = {}
    for row in _table_after(lines, "Importance factors"):
        fields = row.split()
        if len(fields) >= 2:
            try:
                factors[fields[0]] = _number(fields[-1])
            except ValueError:
                pass
    return factors


def _design_point(lines):
    point = {}
    for row in _table_after(lines, "Linearization point"):
        fields = row.split()
        # A variable's row: name, distribution, value, probability (and the
        # side of the median); a function's row has no probability.
        if len(fields) >= 4:
            try:
                point[fields[0]] = _number(fields[2])
            except ValueError:
                pass
    return point


def _sensitivities(lines):
    found = {}
    heading = re.compile(r"^\s*Parametric sensitivity result for (.+?)\s*=\s*(" + _NUMBER + r")\s*$")
    for i, line in enumerate(lines):
        match = heading.match(line)
        if not match:
            continue
        measure = match.group(1).strip()
        table = {}
        variable = None
        j = i + 1
        while j < len(lines) and not lines[j].strip().startswith("---"):
            j += 1
        for row in lines[j + 1:]:
            if not row.strip():
                break
            fields = row.split()
            # The variable's first row names it and its type; the next rows
            # start with the parameter.
            if row[:4].strip():
                variable, fields = fields[0], fields[2:]
            if variable is None or len(fields) < 3:
                continue
            try:
                table[(variable, fields[0])] = _number(fields[2])
            except ValueError:
                continue
        found[measure] = table
    return found


def parse_result(text):
    """The figures of the last result report in TEXT, as a dict:
    event, method, probability, beta, design_point {variable: value},
    importance {variable: percent} and sensitivities {measure: {(variable,
    parameter): derivative}}; what the report does not hold is None or
    empty."""
    lines = text.splitlines()
    starts = [i for i, line in enumerate(lines) if re.match(r"^\s*!\s*Probability of\s*:", line)
              or re.match(r"^\s*!\s*Distribution of\s*:", line)]
    if starts:
        # The report's box starts on the line above its first field.
        lines = lines[max(starts[-1] - 1, 0):]
    method = _box_field(lines, "Analysis method")
    event = _box_field(lines, "Probability of")
    probability = None
    beta = None
    for kind in ("SORM", "FORM"):
        if probability is None:
            probability = _labelled(lines, kind + " Probability")
        if beta is None:
            beta = _labelled(lines, kind + " Reliability index")
    if probability is None:
        probability = _simulation_row(lines, "Probability")
    if beta is None:
        beta = _simulation_row(lines, "Beta")
    return {
        "event": event,
        "method": method,
        "probability": probability,
        "beta": beta,
        "design_point": _design_point(lines),
        "importance": _importance(lines),
        "sensitivities": _sensitivities(lines),
    }
