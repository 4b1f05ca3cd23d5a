"""Records from files, arrays and trees; their trees read back typed; runs and their errors."""

import json

import numpy as np
import pytest

import trel
from conftest import SAMPLES, trel_run

INVERT = "Example.InvertComponent"


def test_a_record_of_files_is_named_as_trel_run_names_it(session):
    record = session.record_from_files([SAMPLES / "scan1.png", SAMPLES / "colour.png"])
    tree = record.tree(pixels=False)
    assert (tree["name"], tree["class"]) == ("Record", "trel.Node")
    assert [(c["name"], c["properties"]) for c in tree["children"]] == [
        ("scan1", {"ImageTag": "scan1"}), ("colour", {"ImageTag": "colour"})]
    assert tree["children"][1]["image"]["sizes"] == [48, 32]
    assert [image.shape for image in record.images] == [(64, 64), (32, 48, 3)]


def test_a_record_whose_root_is_its_image(session):
    tree = session.record_from_files([SAMPLES / "scan16.png"], root_image=True).tree()
    assert (tree["name"], tree["children"], tree["pixels"].dtype) == ("scan16", [], np.uint16)
    with pytest.raises(ValueError, match="has one file, not 2"):
        session.record_from_files([SAMPLES / "scan1.png"] * 2, root_image=True)


def test_a_tree_reads_back_with_every_property_typed(session):
    given = {
        "name": "Study",
        "properties": {"Text": "a", "Number": 2.5, "Whole": 7, "Flag": True, "Nothing": None,
                       "List": [1, 2, 3]},
        "children": [
            {"name": "left", "pixels": np.ones((2, 3), np.int32), "spacing": [0.25, 0.5],
             "properties": {"ImageTag": "L"}},
            {"name": "group", "children": [np.zeros((2, 2), np.uint8)]},
        ],
    }
    tree = session.record_from_tree(given).tree()
    assert tree["properties"] == given["properties"]
    assert [type(v) for v in tree["properties"].values()] == [str, float, int, bool, type(None),
                                                               list]
    left = tree["children"][0]
    assert left["properties"] == {"ImageTag": "L"}
    assert left["image"]["spacings"] == [0.25, 0.5]
    np.testing.assert_array_equal(left["pixels"], given["children"][0]["pixels"])
    inner = tree["children"][1]["children"][0]
    assert (inner["name"], inner["properties"]) == ("image", {"ImageTag": "image"})
    # A tree read back is a tree that can be given again.
    again = session.record_from_tree(tree).tree(pixels=False)
    assert again == session.record_from_tree(given).tree(pixels=False)


@pytest.mark.parametrize("tree, problem", [
    ({"nme": "x"}, 'a node has no key "nme"'),
    ({"children": [{"properties": {"p": {"a": 1}}}]}, r"children\[0\]\.properties\[p\]"),
    ({"children": [42]}, r"at children\[0\]: a node is a dict, an ndarray or a trel.Image"),
    ({"properties": {"L": [1, "2"]}}, "a list property holds ints only"),
    ({"class": "No.Such.Node"}, 'no node class is registered as "No.Such.Node"'),
    ({"pixels": np.zeros(3, np.uint8)}, "at pixels: an image array of 1 dimensions"),
    ({"spacing": [1.0, 1.0]}, "spacing belongs to a node with pixels"),
])
def test_a_tree_that_is_none_says_where_and_what_would_do(session, tree, problem):
    with pytest.raises(ValueError, match=problem):
        session.record_from_tree(tree)


def test_running_a_record_leaves_the_record_as_it_was(session):
    record = session.record(np.full((4, 4), 3, np.uint8))
    first = session.run(INVERT, record).check()
    second = session.run(INVERT, record).check()
    assert len(record.tree()["children"]) == 1
    np.testing.assert_array_equal(first.arrays()[1], second.arrays()[1])


def test_a_result_chains_into_the_next_run(session):
    first = session.run(INVERT, np.full((4, 4), 3, np.uint8),
                        parameters={"Output Image Tag": "inverted"}).check()
    second = session.run(INVERT, first.record, parameters={"Input Image Tag": "inverted"}).check()
    assert [a.max() for a in second.arrays()] == [3, 252, 3]


@pytest.mark.parametrize("name", ["scan1.png", "scan16.png", "scan2.pgm", "colour.png"])
def test_a_sample_file_gives_the_images_trel_run_writes(session, tmp_path, name):
    report = trel_run("--component", INVERT, "--jsonl", "--out", tmp_path, SAMPLES / name)
    written = json.loads(report.stdout.splitlines()[0])["written"]
    ours = session.run(INVERT, str(SAMPLES / name)).check()
    theirs = [session.record_from_files([w], root_image=True).images[0].array() for w in written]
    assert len(theirs) == len(ours.images) == 2
    for mine, written_image in zip(ours.arrays(), theirs):
        np.testing.assert_array_equal(mine, written_image)


def test_a_record_that_fails_gives_its_error_and_check_raises_it(session):
    result = session.run(INVERT, str(SAMPLES / "missing.png"))
    assert (result.ok, result.outcome) == (False, None)
    assert 'Cannot read image file' in result.error and "missing.png" in result.error
    with pytest.raises(trel.Error, match=r"record 0 \(.*missing.png\): Cannot read image file"):
        result.check()


def test_a_failed_initialisation_raises_the_message_and_why(session):
    with pytest.raises(trel.InitialisationError) as raised:
        session.run(INVERT, np.zeros((2, 2), np.uint8), parameters={"Implementation": "Nope"})
    assert str(raised.value).startswith("Failed to construct operator [Invert] in libType[Nope].")
    assert raised.value.why[0].startswith('no configured library is named "Nope"')
    assert "  why: " + raised.value.why[0] in str(raised.value)
    assert isinstance(raised.value, trel.Error)


@pytest.mark.parametrize("component, parameters, error, problem", [
    ("Example.InvertComponen", {}, trel.Error, 'no class is registered as "Example.InvertComponen"'),
    ("Example.ThresholdComponent", {}, trel.Error,
     'needs the parameter "Threshold Value" .*give it in parameters'),
])
def test_a_run_that_cannot_start_says_why(session, component, parameters, error, problem):
    with pytest.raises(error, match=problem):
        session.run(component, np.zeros((2, 2), np.uint8), parameters=parameters)


def test_a_parameter_no_declaration_knows_is_warned_about(session):
    with pytest.warns(trel.ParameterWarning, match="Thresold"):
        session.run("Example.ThresholdComponent", np.zeros((2, 2), np.uint8),
                    parameters={"Threshold Value": 1, "Thresold": 2}).check()


def test_what_the_session_registered(session):
    assert "Example.InvertComponent" in session.classes("component")
    assert "Example.InvertOperator" in session.classes()["operator"]
    [library] = session.operator_libraries()
    assert (library["name"], library["operations"]) == ("Example Operators",
                                                        ["Invert", "Threshold", "Identity"])
    threshold = {p["name"]: p for p in session.parameters("Example.ThresholdComponent")}
    assert threshold["Threshold Value"]["required"] and threshold["Threshold Value"]["kind"] == "number"
    loaded = [m for m in session.modules() if m["classes"]]
    assert all(m["loaded"] for m in loaded) and len(loaded) >= 2
    with pytest.raises(trel.Error, match="is not an imaging component"):
        session.parameters("Example.InvertOperator")


def test_one_session_at_a_time_and_none_after_closing(session):
    with pytest.raises(trel.Error, match="a session is already open in this process"):
        trel.Session()
    other = trel.Session.__new__(trel.Session)
    del other
    held = session.run(INVERT, np.zeros((2, 2), np.uint8))
    assert session.close() != {}, "the result held keeps its objects counted"
    with pytest.raises(trel.Error, match="the session is closed"):
        session.record(np.zeros((2, 2), np.uint8))
    assert held.ok
    del held
    assert trel.leaks() == {}
    with trel.Session() as again:
        # The plug-ins the process kept mapped are credited to their modules again.
        assert INVERT in again.classes("component")
        assert "Example.RasterImage" in again.classes("image")
        assert again.run(INVERT, np.zeros((2, 2), np.uint8)).ok
    assert again.closed
