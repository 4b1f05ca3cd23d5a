"""Fixtures of the Python module's tests: a session per test that must leave no leaks, and the
places of the sample files and of trel-run."""

import gc
import os
import pathlib
import subprocess

import pytest

import trel

SOURCE_DIR = pathlib.Path(os.environ["TREL_SOURCE_DIR"])
SAMPLES = SOURCE_DIR / "examples" / "data"
TREL_RUN = os.environ["TREL_RUN"]


@pytest.fixture
def session():
    """An open session; after the test, with every object of the test gone, the leak detectors
    are where they started, as the tools report "leaks: none"."""
    opened = trel.Session()
    yield opened
    gc.collect()
    assert opened.close() == {}


@pytest.fixture
def samples():
    return sorted(SAMPLES.iterdir())


def trel_run(*arguments, check=True):
    """Runs trel-run as a user would and gives the finished process."""
    return subprocess.run([TREL_RUN, *map(str, arguments)], capture_output=True, text=True,
                          check=check, timeout=120)
