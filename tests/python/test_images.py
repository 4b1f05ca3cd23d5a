"""NumPy arrays as images and back: every pixel type through Invert, shapes, views, copies."""

import gc

import numpy as np
import pytest

import trel

INVERT = "Example.InvertComponent"
RNG = np.random.default_rng(27)


def integer_picture(dtype, shape):
    info = np.iinfo(dtype)
    return RNG.integers(info.min, info.max, size=shape, endpoint=True, dtype=dtype)


def inverted_bits(array):
    return np.invert(array)


def inverted_floats(array):
    total = np.float64(array.min()) + np.float64(array.max())
    return (total - array.astype(np.float64)).astype(np.float32)


def inverted_colours_keeping_alpha(array):
    expected = np.invert(array)
    expected[..., 3] = array[..., 3]
    return expected


CASES = [
    ("uint8", integer_picture(np.uint8, (17, 23)), inverted_bits),
    ("int8", integer_picture(np.int8, (17, 23)), inverted_bits),
    ("uint16", integer_picture(np.uint16, (17, 23)), inverted_bits),
    ("int16", integer_picture(np.int16, (17, 23)), inverted_bits),
    ("int32", integer_picture(np.int32, (17, 23)), inverted_bits),
    ("float32", RNG.normal(10.0, 40.0, size=(17, 23)).astype(np.float32), inverted_floats),
    ("colour", integer_picture(np.uint8, (17, 23, 3)), inverted_bits),
    ("colour with alpha", integer_picture(np.uint8, (17, 23, 4)), inverted_colours_keeping_alpha),
    ("volume", integer_picture(np.uint16, (5, 17, 23)), inverted_bits),
]


@pytest.mark.parametrize("name, picture, invert", CASES, ids=[case[0] for case in CASES])
def test_invert_gives_every_pixel_type_back_exactly_inverted(session, name, picture, invert):
    result = session.run(INVERT, picture).check()
    given, output = result.arrays()
    assert given.dtype == picture.dtype and output.dtype == picture.dtype
    np.testing.assert_array_equal(given, picture)
    np.testing.assert_array_equal(output, invert(picture))


def test_an_image_keeps_its_name_tag_spacing_and_shape(session):
    image = session.image(np.zeros((4, 6), np.int16), name="scan", tag="left", spacing=[0.5, 2.0])
    assert (image.name, image.pixel_type, image.shape) == ("scan", "short", (4, 6))
    assert image.spacing == [0.5, 2.0]
    assert image.properties == {"ImageTag": "left"}
    result = session.run(INVERT, image).check()
    assert [i.spacing for i in result.images] == [[0.5, 2.0], [0.5, 2.0]]


def test_a_view_is_read_only_and_keeps_its_image_alive(session):
    result = session.run(INVERT, np.full((8, 8), 7, np.uint8)).check()
    view = result.arrays()[1]
    assert not view.flags.writeable
    with pytest.raises(ValueError):
        view[0, 0] = 1
    del result
    # The record and its images are gone from Python but for the view's image.
    assert view.sum() == 248 * 64


def test_a_copy_is_writable_and_leaves_the_image_as_it_was(session):
    image = session.image(np.full((3, 3), 9, np.uint8))
    copy = image.array(copy=True)
    copy[:] = 0
    assert image.array().max() == 9 and np.asarray(image).max() == 9


def test_a_non_contiguous_array_is_read_in_its_logical_order(session):
    picture = np.arange(48, dtype=np.uint8).reshape(6, 8)[::2, ::-1]
    np.testing.assert_array_equal(session.image(picture).array(), picture)


@pytest.mark.parametrize("array, problem", [
    (np.zeros((4,), np.uint8), "1 dimensions is no picture"),
    (np.zeros((2, 3, 4, 5, 6), np.uint8), "5 dimensions is no picture"),
    (np.zeros((4, 4), np.float64), "float64 has no pixel type"),
    (np.zeros((4, 4), np.int64), "int64 has no pixel type"),
    (np.zeros((4, 4), ">u2"), "has no pixel type"),
    (np.zeros((0, 4), np.uint8), "not 0"),
])
def test_an_array_that_is_no_picture_is_refused_with_what_would_do(session, array, problem):
    with pytest.raises(ValueError, match=problem):
        session.image(array)


def test_colour_is_only_what_is_asked_for(session):
    volume = session.image(np.zeros((4, 5, 3), np.uint8), color=False)
    assert (volume.pixel_type, volume.shape) == ("unsigned char", (4, 5, 3))
    with pytest.raises(ValueError, match="colour image array holds uint8"):
        session.image(np.zeros((4, 5, 3), np.uint16), color=True)
    with pytest.raises(ValueError, match="spacing needs 2 values"):
        session.image(np.zeros((4, 5), np.uint8), spacing=[1.0])


def test_pixels_of_a_tree_outlive_the_result_and_the_tree(session):
    pixels = session.run(INVERT, np.full((5, 5), 1, np.int16)).tree()["children"][1]["pixels"]
    gc.collect()
    assert pixels.dtype == np.int16 and (pixels == -2).all()
