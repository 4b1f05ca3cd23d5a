"""Batches: results in record order with any number of workers, the global lock released while
records run, a keyboard interrupt that stops a batch cleanly, and no leaks after many records."""

import _thread
import gc
import os
import signal
import subprocess
import sys
import textwrap
import threading

import numpy as np
import pytest

import trel
from conftest import SAMPLES

INVERT = "Example.InvertComponent"


def pictures(count, size=64):
    rng = np.random.default_rng(count)
    return [rng.integers(0, 255, size=(size, size), dtype=np.uint8) for _ in range(count)]


@pytest.mark.parametrize("jobs", [1, 3, 8])
def test_results_come_in_record_order_and_equal_one_worker_s(session, jobs):
    given = pictures(40)
    results = list(session.map(INVERT, given, jobs=jobs))
    assert [r.index for r in results] == list(range(40))
    for picture, result in zip(given, results):
        np.testing.assert_array_equal(result.check().arrays()[1], np.invert(picture))


def test_a_batch_takes_records_of_every_form_and_a_generator(session):
    def records():
        yield str(SAMPLES / "scan1.png")
        yield [SAMPLES / "scan1.png", SAMPLES / "scan16.png"]
        yield np.zeros((2, 2), np.uint8)
        yield session.image(np.ones((2, 2), np.uint8), name="one")
        yield {"name": "Record", "children": [np.zeros((3, 3), np.int16)]}
        yield session.record_from_files([SAMPLES / "scan2.pgm"], root_image=True)
    results = list(session.map(INVERT, records(), jobs=2))
    assert [len(r.check().images) for r in results] == [2, 3, 2, 2, 2, 2]
    assert results[1].source.endswith("scan1.png+" + str(SAMPLES / "scan16.png"))


def test_a_record_the_iterable_cannot_give_raises_after_the_records_before_it(session):
    def records():
        yield np.zeros((2, 2), np.uint8)
        yield 42
    batch = session.map(INVERT, records(), jobs=2)
    assert next(batch).ok
    with pytest.raises(ValueError, match="a record is a trel.Record, an image file path"):
        next(batch)


@pytest.mark.parametrize("one", [str(SAMPLES / "scan1.png"), SAMPLES / "scan1.png",
                                 np.zeros((2, 2), np.uint8), {"name": "Record"}])
def test_a_batch_of_one_record_is_refused_with_what_would_do(session, one):
    with pytest.raises(TypeError, match=r"map\(\) takes an iterable of records, not one record"):
        session.map(INVERT, one)


def test_a_failed_record_does_not_stop_the_batch(session):
    results = list(session.map(INVERT, [str(SAMPLES / "none.png"), str(SAMPLES / "scan1.png")],
                               jobs=2))
    assert [r.ok for r in results] == [False, True]


def test_python_threads_run_while_records_run(session):
    # A Python thread counts while this one waits for a batch: with the global lock held by
    # the run, it could not count at all.
    counted = []
    stop = threading.Event()

    def count():
        while not stop.is_set():
            counted.append(1)

    counter = threading.Thread(target=count)
    big = [np.zeros((2048, 2048), np.float32)] * 6
    counter.start()
    try:
        before = len(counted)
        for result in session.map(INVERT, big, jobs=1):
            assert result.ok
        during = len(counted) - before
    finally:
        stop.set()
        counter.join()
    assert during > 0


def test_a_keyboard_interrupt_stops_a_batch_and_leaves_nothing_behind(session):
    taken = 0
    with pytest.raises(KeyboardInterrupt):
        for result in session.map(INVERT, pictures(400, 256), jobs=2):
            taken += 1
            if taken == 3:
                _thread.interrupt_main()
    assert 3 <= taken < 400
    # The batch was stopped: the session runs again, and closes without leaks (the fixture).
    assert session.run(INVERT, np.zeros((2, 2), np.uint8)).ok


def test_a_signal_from_outside_stops_a_batch_cleanly(tmp_path):
    script = textwrap.dedent(f"""
        import sys, numpy as np, trel
        session = trel.Session()
        records = [np.zeros((512, 512), np.uint8)] * 100000
        try:
            for result in session.map({INVERT!r}, records, jobs=2):
                if result.index == 0:
                    print("running", flush=True)
        except KeyboardInterrupt:
            print("interrupted", result.index < 99999, flush=True)
        del result
        print("leaks", session.close(), flush=True)
    """)
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True,
                             env=os.environ)
    assert child.stdout.readline() == "running\n"
    child.send_signal(signal.SIGINT)
    out, _ = child.communicate(timeout=60)
    assert out == "interrupted True\nleaks {}\n" and child.returncode == 0


def test_a_thousand_records_leave_no_leaks():
    with trel.Session() as session:
        held = session.run(INVERT, np.zeros((8, 8), np.uint8))
        assert trel.leaks() != {}, "the leak detectors count the images a result holds"
        del held
        for result in session.map(INVERT, pictures(1000, 16), jobs=4):
            assert result.ok
        del result
        gc.collect()
    assert session.closed
    assert trel.leaks() == {}


def test_a_batch_left_running_at_exit_ends_with_the_interpreter():
    script = textwrap.dedent(f"""
        import numpy as np, trel
        session = trel.Session()
        batch = session.map({INVERT!r}, (np.zeros((256, 256), np.uint8) for _ in range(10**6)),
                            jobs=4)
        print(next(batch).ok, flush=True)
    """)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         timeout=60, env=os.environ)
    assert (run.returncode, run.stdout, run.stderr) == (0, "True\n", "")


def test_batches_started_from_several_python_threads_at_once(session):
    given = pictures(8)
    outcomes = {}

    def run(name):
        outcomes[name] = [r.check().arrays()[1] for r in session.map(INVERT, given, jobs=2)]

    threads = [threading.Thread(target=run, args=(n,)) for n in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert sorted(outcomes) == [0, 1, 2, 3]
    for arrays in outcomes.values():
        assert all((a == np.invert(g)).all() for a, g in zip(arrays, given))


def test_an_image_on_the_globals_is_what_a_stage_may_take(session):
    # The output goes next to its input, on the globals, so the record keeps its own image.
    parameters = {"Input Image Tag": "global('scan1')"}
    record = np.zeros((2, 2), np.uint8)
    without = session.run(INVERT, record, parameters=parameters)
    assert not without.ok and without.error.startswith("No images stored on Globals")
    given = session.run(INVERT, record, parameters=parameters,
                        global_images=[SAMPLES / "scan1.png"])
    assert given.ok and [image.shape for image in given.images] == [(2, 2)]
