"""Pipelines of stages: the same stages as trel-run's give the same images."""

import json

import numpy as np
import pytest

import trel
from conftest import SAMPLES, trel_run

INVERT = "Example.InvertComponent"
THRESHOLD = "Example.ThresholdComponent"
STAGES = [
    {"name": "invert", "component": INVERT, "parameters": {"Output Image Tag": "inverted"}},
    {"name": "threshold", "component": THRESHOLD,
     "parameters": {"Input Image Tag": "inverted", "Threshold Value": 100}},
]


def trel_run_pipeline_images(session, out, files):
    # trel-run guesses no parameter behind the ones a stage is given: each is given in full.
    report = trel_run("--jsonl", "--out", out,
                      "--component", INVERT, "--param", "Input Image Tag=",
                      "--param", "Output Behavior=Create Sibling Image",
                      "--param", "Output Image Tag=inverted", "--then",
                      "--component", THRESHOLD, "--param", "Input Image Tag=inverted",
                      "--param", "Output Behavior=Create Sibling Image",
                      "--param", "Threshold Value=100", *files)
    records = [json.loads(line) for line in report.stdout.splitlines()][:len(files)]
    return [[session.record_from_files([w], root_image=True).images[0].array()
             for w in record["written"]] for record in records]


def test_a_pipeline_over_the_sample_files_gives_trel_run_s_images(session, tmp_path, samples):
    grey = [f for f in samples if f.name != "colour.png"]
    theirs = trel_run_pipeline_images(session, tmp_path, grey)
    ours = list(session.map(STAGES, [str(f) for f in grey], jobs=2))
    assert [r.ok for r in ours] == [True] * len(grey)
    for result, written in zip(ours, theirs):
        assert len(result.images) == len(written) == 3
        for mine, their in zip(result.arrays(), written):
            np.testing.assert_array_equal(mine, their)
    assert [s["name"] for s in ours[0].stages] == ["invert", "threshold"]


def test_each_stage_says_what_it_did_and_a_failed_stage_stops_the_record(session):
    # Threshold refuses colour pictures, so the record stops at the second stage.
    colour = np.zeros((4, 4, 3), np.uint8)
    result = session.run(STAGES + [INVERT], colour)
    assert not result.ok
    assert [(s["ran"], s["ok"]) for s in result.stages] == [(True, True), (True, False),
                                                            (False, False)]


@pytest.mark.parametrize("stages, problem", [
    ([INVERT, "Example.Nothing"], r"stage 2 \(Example.Nothing\): no class is registered"),
    ([INVERT, (THRESHOLD, {})], r'stage 2 \(Example.ThresholdComponent\): .*needs the parameter '
                                r'"Threshold Value".*give it in the stage\'s parameters'),
    ([{"component": INVERT, "param": {}}], 'stage 1 has no key "param"'),
    ([{"parameters": {}}], 'stage 1 needs a "component"'),
    ([42], "stage 1 is a class name, a"),
    ([], "a pipeline needs at least one stage"),
])
def test_a_pipeline_that_cannot_start_names_the_stage(session, stages, problem):
    with pytest.raises((trel.Error, ValueError), match=problem):
        session.run(stages, np.zeros((2, 2), np.uint8))


def test_a_failed_initialisation_names_its_stage(session):
    with pytest.raises(trel.InitialisationError, match=r"^stage 2 \(Example.InvertComponent\): "
                                                       r"Failed to construct operator") as raised:
        session.run([INVERT, (INVERT, {"Implementation": "Nope"})], np.zeros((2, 2), np.uint8))
    assert raised.value.why


def test_parameters_belong_to_the_stages_of_a_pipeline(session):
    with pytest.raises(ValueError, match="parameters= belongs to a single component"):
        session.run([INVERT], np.zeros((2, 2), np.uint8), parameters={"Implementation": "x"})
