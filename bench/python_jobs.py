"""The Python module's workers: a batch of 64 records of 1024 x 1024 through Invert with jobs=8
next to the same batch with jobs=1, in one process. Prints the median seconds of each, their
ratio and whether it reaches the goal, and checks that both give identical images.

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_jobs.py [REPETITIONS]

bench/python-jobs builds the module in release mode first and runs this."""

import statistics
import sys
import time

import numpy as np

import trel

RECORDS = 64
SIZE = 1024
JOBS = 8
GOAL = 4.0
INVERT = "Example.InvertComponent"


def timed_batch(session, records, jobs):
    start = time.perf_counter()
    results = list(session.map(INVERT, records, jobs=jobs))
    return time.perf_counter() - start, results


def main():
    repetitions = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    rng = np.random.default_rng(64)
    with trel.Session() as session:
        records = [session.record(rng.integers(0, 256, (SIZE, SIZE), dtype=np.uint8))
                   for _ in range(RECORDS)]
        timed_batch(session, records, JOBS)  # warms the allocator and the caches
        seconds = {1: [], JOBS: []}
        outputs = {}
        for _ in range(repetitions):
            for jobs in (1, JOBS):
                elapsed, results = timed_batch(session, records, jobs)
                seconds[jobs].append(elapsed)
                outputs[jobs] = [r.check().arrays()[1] for r in results]
                del results
        identical = all(np.array_equal(a, b) for a, b in zip(outputs[1], outputs[JOBS]))
        del outputs, records
    serial, parallel = statistics.median(seconds[1]), statistics.median(seconds[JOBS])
    ratio = serial / parallel
    holds = ratio >= GOAL and identical
    print(f"{'benchmark':<44} {'jobs=1 s':>9} {'jobs=8 s':>9} {'ratio':>6} {'goal':>6} holds")
    print(f"{'python map: 64 records 1024x1024 Invert':<44} {serial:9.3f} {parallel:9.3f} "
          f"{ratio:6.2f} {'>=' + format(GOAL, '.0f'):>6} {'yes' if holds else 'no'}")
    print(f"identical results: {'yes' if identical else 'no'}; leaks: {trel.leaks() or 'none'}")
    return 0 if holds else 1


if __name__ == "__main__":
    sys.exit(main())
