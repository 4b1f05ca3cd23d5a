"""The examples of docs/python.md run as the page shows them: its Python blocks, in order, as one
script given with -c from the top of the source tree, print what the comments under their
print calls say."""

import os
import re
import subprocess
import sys

from conftest import SOURCE_DIR

PAGE = SOURCE_DIR / "docs" / "python.md"


def python_blocks(text):
    return re.findall(r"^```python\n(.*?)^```$", text, flags=re.S | re.M)


def expected_output(code):
    """The comment lines right under a print call (which may span lines), and under those."""
    expected, printing, depth = [], False, 0
    for line in code.splitlines():
        if printing and depth == 0 and line.startswith("# "):
            expected.append(line[2:])
            continue
        if "print(" in line:
            printing, depth = True, 0
        elif depth == 0:
            printing = False
        depth += line.count("(") - line.count(")")
    return expected


def test_the_python_page_runs_as_it_says():
    code = "\n".join(python_blocks(PAGE.read_text()))
    assert expected_output(code), "the page shows what its examples print"
    run = subprocess.run([sys.executable, "-c", code], cwd=SOURCE_DIR, capture_output=True,
                         text=True, timeout=300, env=os.environ)
    assert run.returncode == 0, run.stderr
    assert run.stdout.splitlines() == expected_output(code)
