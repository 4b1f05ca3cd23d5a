"""The imaging library from Python: load the plug-ins, run components over data records, and
see the pixels as NumPy arrays."""

class ParameterWarning(UserWarning):
    """A component's parameters do something that may not be meant."""


from trel._trel import (  # noqa: E402
    Batch,
    Error,
    Image,
    InitialisationError,
    Record,
    Result,
    Session,
    leaks,
)

__all__ = ["Batch", "Error", "Image", "InitialisationError", "ParameterWarning", "Record",
           "Result", "Session", "leaks"]
