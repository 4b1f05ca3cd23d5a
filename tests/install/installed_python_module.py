"""The installed trel module, imported with the documented PYTHONPATH, runs from the prefix:
its package, the imaging library, the plug-ins and the configuration all lie under PREFIX."""

import pathlib
import sys

import numpy

import trel

prefix = pathlib.Path(sys.argv[1]).resolve()


def under_prefix(path):
    return pathlib.Path(path).resolve().is_relative_to(prefix)


problems = []
if not under_prefix(trel.__file__):
    problems.append(f"trel was imported from {trel.__file__}")
with trel.Session() as session:
    problems += [f"loaded {m['path']}" for m in session.modules() if not under_prefix(m["path"])]
    problems += [f"global {name} = {value}" for name, value in session.globals.items()
                 if not under_prefix(value)]
    if "Example.InvertComponent" not in session.classes("component"):
        problems.append("the installed example components did not register")
    result = session.run("Example.InvertComponent", numpy.uint8([[0, 1], [2, 3]]))
    if not result.ok or result.arrays()[1].tolist() != [[255, 254], [253, 252]]:
        problems.append(f"Invert gave {result.error or result.arrays()}")
    del result
if trel.leaks():
    problems.append(f"leaks: {trel.leaks()}")
if problems:
    sys.exit("the installed module:\n  " + "\n  ".join(problems))
print(f"the installed module runs from {prefix}")
