# SPDX-License-Identifier: MIT
"""Harmonics and effective values of a parallel LC network, as Veltrane shows them.

Every value may be given as a text, read exactly as the window's fields read it
("1900MHz", "3n3", "2.2 pF"), or as a number: a frequency in GHz, an inductance
in nH, a capacitance in pF. A float is written as its shortest round-trip text
(1.9 as "1.9") and read by the same reader; an int as its digits.

    >>> import veltrane
    >>> r = veltrane.calculate("1.9", "3.3", "2.2")
    >>> r.eff2_txt, r.LC2_txt
    ('  1.67 pF', ' Cap')

The texts, the numbers and the files are those veltrane-calc writes for the
same inputs, to the byte. The functions keep no state and may be called from
several threads at once; sweeps, designs and files are made without holding
the interpreter lock.
"""

from __future__ import annotations

import json
import math
import numbers
from typing import TYPE_CHECKING, Any, Dict, List, Optional, Tuple, Union

from . import _core

if TYPE_CHECKING:
    import numpy  # imported where it is used: calculate needs none

__all__ = [
    "InputError",
    "ExportError",
    "Result",
    "Sweep",
    "calculate",
    "sweep",
    "design",
    "touchstone",
    "spice",
    "reactance_chart_svg",
    "smith_chart_svg",
    "TEXT_NAMES",
]

__version__ = "1.0.0"

Value = Union[str, bytes, int, float]

# The ten output texts in display order, named after the window's fields.
TEXT_NAMES: Tuple[str, ...] = (
    "fo_txt", "fo2_txt", "fo3_txt", "Fres_txt", "eff_txt",
    "LC_txt", "eff2_txt", "LC2_txt", "eff3_txt", "LC3_txt",
)

# The input fields by their index, as InputError.field gives it.
FIELD_NAMES: Tuple[str, ...] = ("freq", "lp", "cp")


class InputError(ValueError):
    """A field's text (or number) that cannot be read.

    ``message`` is the message veltrane-calc and the window give, ``field`` the
    index of the field (0 freq, 1 lp, 2 cp) and ``field_name`` its name;
    ``result`` holds the texts produced before it (for calculate), else None.
    """

    def __init__(self, message: str, field: int, result: Optional["Result"] = None) -> None:
        super().__init__(message)
        self.message = message
        self.field = field
        self.field_name = FIELD_NAMES[field] if 0 <= field < len(FIELD_NAMES) else ""
        self.result = result


class ExportError(ValueError):
    """A file that cannot be made for the network; the message names the cause."""


def _text(value: Any, name: str) -> Union[str, bytes]:
    """The text a field is given for ``value``: a text (or bytes) as it is, a number as digits."""
    if isinstance(value, str):
        try:
            value.encode("utf-8")
            return value
        except UnicodeEncodeError:
            # Bytes that were not UTF-8 (as in sys.argv) go to the reader as
            # the bytes they were, which says which byte it is.
            return value.encode("utf-8", "surrogateescape" if _escaped_bytes_only(value) else "surrogatepass")
    if isinstance(value, (bytes, bytearray)):
        return bytes(value)
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name}: give a text or a number, not {type(value).__name__}")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    number = float(value)
    if not math.isfinite(number):
        raise ValueError(f"{name}: {number!r} is not a finite number")
    return _core.number_text(number)


def _escaped_bytes_only(text: str) -> bool:
    """Whether every surrogate in `text` stands for a byte (U+DC80 to U+DCFF)."""
    return all(not 0xD800 <= ord(c) <= 0xDFFF or 0xDC80 <= ord(c) <= 0xDCFF for c in text)


def _optional_text(value: Any, name: str) -> Optional[str]:
    return None if value is None else _text(value, name)


def _tolerance_texts(tolerance: Any) -> Tuple[Optional[str], Optional[str]]:
    """The parts' tolerances as --tolerance-lp and --tolerance-cp take them:
    PCT for both parts, or a pair (LPCT, CPCT) with None for an exact part."""
    if tolerance is None:
        return None, None
    if isinstance(tolerance, (tuple, list)):
        if len(tolerance) != 2:
            raise ValueError("tolerance: give PCT, or (LPCT, CPCT)")
        lp, cp = tolerance
        return _optional_text(lp, "tolerance"), _optional_text(cp, "tolerance")
    both = _text(tolerance, "tolerance")
    return both, both


def _extras(ql: Any = None, qc: Any = None, tolerance: Any = None) -> Any:
    return _core.Extras(_optional_text(ql, "ql"), _optional_text(qc, "qc"), *_tolerance_texts(tolerance))


def _refused(error: Any) -> InputError:
    message, field = error.args
    return InputError(message, field)


class Result:
    """One calculation: the ten texts, the error, and the numbers behind them.

    The texts are attributes named after their fields (``fo_txt`` ...
    ``LC3_txt``), each None when the calculation stopped before it; ``texts``
    holds them in display order. ``error`` is None or the message. ``inputs``,
    ``resonance_ghz``, ``zero_phase_ghz``, ``peak_ghz``, ``unloaded_q``,
    ``bandwidth_ghz``, ``loaded_q``, ``loaded_bandwidth_ghz``, ``harmonics`` (and with a tolerance ``tolerance`` and
    ``resonance_range_ghz``) are the members of veltrane-calc's JSON line of
    the same name and value; ``json`` is that line itself, without its line end.

    ``str(result)`` is the table veltrane-calc prints, without its last line
    end, and "Error: " with the message after it when there is one;
    ``repr(result)`` names the ten texts and the error.
    """

    def __init__(self, line: str, table: str, request: Dict[str, Any]) -> None:
        self.json: str = line
        self._table = table
        self._request = request
        self._data: Dict[str, Any] = json.loads(line)
        self.texts: Dict[str, Optional[str]] = {name: self._data[name] for name in TEXT_NAMES}
        self.error: Optional[str] = self._data["error"]
        self.inputs: Dict[str, Optional[float]] = self._data["inputs"]
        self.resonance_ghz: Optional[float] = self._data["resonance_ghz"]
        self.zero_phase_ghz: Optional[float] = self._data["zero_phase_ghz"]
        self.peak_ghz: Optional[float] = self._data["peak_ghz"]
        self.unloaded_q: Optional[float] = self._data["unloaded_q"]
        self.bandwidth_ghz: Optional[float] = self._data["bandwidth_ghz"]
        self.loaded_q: Optional[float] = self._data["loaded_q"]
        self.loaded_bandwidth_ghz: Optional[float] = self._data["loaded_bandwidth_ghz"]
        self.harmonics: List[Dict[str, Any]] = self._data["harmonics"]
        self.tolerance: Optional[Dict[str, float]] = self._data.get("tolerance")
        self.resonance_range_ghz: Optional[List[float]] = self._data.get("resonance_range_ghz")

    def __getattr__(self, name: str) -> Optional[str]:
        if name in TEXT_NAMES:
            return self.texts[name]
        raise AttributeError(name)

    def to_dict(self) -> Dict[str, Any]:
        """The JSON line as a dict, member for member."""
        return json.loads(self.json)

    @property
    def ok(self) -> bool:
        """Whether all ten texts were produced."""
        return self.error is None

    def __str__(self) -> str:
        text = self._table + (f"Error: {self.error}\n" if self.error else "")
        return text.removesuffix("\n")  # print() ends the line

    def __repr__(self) -> str:
        texts = ", ".join(f"{name}={self.texts[name]!r}" for name in TEXT_NAMES)
        return f"veltrane.Result({texts}, error={self.error!r})"

    def to_skrf(self, z0: float = 50, *, start: Optional[Value] = None, stop: Optional[Value] = None,
                points: Optional[int] = None) -> Any:
        """The network as a one-port to ground, a ``skrf.Network``.

        The same frequencies and S11 as ``touchstone(..., ports=1, z0=z0)``
        writes (from Fo/10 to 30 Fo unless start, stop and points are given).
        Needs scikit-rf (Debian: ``apt install python3-scikit-rf``).
        """
        import numpy

        try:
            # scikit-rf 0.15 asks numpy for the alias numpy.complex, which
            # numpy 1.24 removed; it was the built-in complex.
            if not hasattr(numpy, "complex"):
                numpy.complex = complex  # type: ignore[attr-defined]
            import skrf
        except ImportError as error:
            raise ImportError("to_skrf needs scikit-rf: install python3-scikit-rf "
                              "(apt install python3-scikit-rf)") from error
        r = self._request
        text = touchstone(r["freq"], r["lp"], r["cp"], ports=1, z0=z0, start=start, stop=stop,
                          points=points, ql=r["ql"], qc=r["qc"])
        freq_ghz, s11 = _read_one_port(text)
        frequency = skrf.Frequency.from_f(freq_ghz, unit="ghz")
        return skrf.Network(frequency=frequency, s=s11.reshape(-1, 1, 1), z0=z0, name="veltrane")


def _read_one_port(text: str) -> Tuple[numpy.ndarray, numpy.ndarray]:
    """The frequencies (GHz) and S11 of a one-port Touchstone file in GHz and RI."""
    import numpy

    rows = [line.split() for line in text.splitlines() if line and line[0] not in "!#"]
    data = numpy.array([[float(cell) for cell in row] for row in rows], dtype=float)
    return data[:, 0], data[:, 1] + 1j * data[:, 2]


def calculate(freq: Value, lp: Value, cp: Value, *, ql: Optional[Value] = None,
              qc: Optional[Value] = None, tolerance: Any = None) -> Result:
    """The Calculate command: the ten texts for freq (GHz), lp (nH) and cp (pF).

    ``ql`` and ``qc`` are the parts' quality factors (lossless without them);
    ``tolerance`` is PCT for both parts or a pair (LPCT, CPCT), each read
    as a field reads a number ("0,5" is 0.5 %); None in a pair is an exact
    part.
    A field that cannot be read raises InputError with veltrane-calc's
    message (and the texts produced before it in ``result``); a calculation
    that stops as the window's does (a frequency of 0, a resonance at a
    harmonic, ...) returns the texts produced and the message in ``error``.
    A quality factor or tolerance that cannot be read raises ValueError.
    """
    request = {"freq": _text(freq, "freq"), "lp": _text(lp, "lp"), "cp": _text(cp, "cp"),
               "ql": ql, "qc": qc, "tolerance": tolerance}
    line, failed_field, table = _core.calculate_json(request["freq"], request["lp"], request["cp"],
                                                     _extras(ql, qc, tolerance))
    result = Result(line, table, request)
    if failed_field >= 0:
        raise InputError(result.error or "", failed_field, result)
    return result


class Sweep:
    """A sweep: numpy arrays with the columns of veltrane-calc's --sweep CSV.

    ``freq_ghz``, ``susceptance_ms``, ``reactance_ohm``, ``impedance_ohm``,
    ``capacitance_pf`` and ``inductance_nh`` are float arrays, NaN where the
    CSV's cell is empty (not calculated, or the value of the other kind);
    ``type`` holds "capacitive", "inductive" or "" per point. ``csv`` is the
    CSV itself; ``failure`` is None or what veltrane-calc reports for the
    points that could not be calculated.
    """

    COLUMNS: Tuple[str, ...] = ("freq_ghz", "susceptance_ms", "reactance_ohm", "impedance_ohm",
                                "type", "capacitance_pf", "inductance_nh")

    def __init__(self, data: Dict[str, Any]) -> None:
        import numpy

        self.freq_ghz: numpy.ndarray = data["freq_ghz"]
        self.susceptance_ms: numpy.ndarray = data["susceptance_ms"]
        self.reactance_ohm: numpy.ndarray = data["reactance_ohm"]
        self.impedance_ohm: numpy.ndarray = data["impedance_ohm"]
        self.type: numpy.ndarray = numpy.array(data["type"], dtype=str)
        self.capacitance_pf: numpy.ndarray = data["capacitance_pf"]
        self.inductance_nh: numpy.ndarray = data["inductance_nh"]
        self.csv: str = data["csv"]
        self.failure: Optional[str] = data["failure"] or None

    def __len__(self) -> int:
        return len(self.freq_ghz)

    def __repr__(self) -> str:
        return (f"veltrane.Sweep({len(self)} points from {self.freq_ghz[:1]} to {self.freq_ghz[-1:]} GHz, "
                f"failure={self.failure!r})")


def sweep(lp: Value, cp: Value, start: Value, stop: Value, points: int, *, ql: Optional[Value] = None,
          qc: Optional[Value] = None) -> Sweep:
    """The network at ``points`` log-spaced frequencies from start to stop (GHz), both included.

    As ``veltrane-calc --sweep START:STOP:POINTS LP CP``. A part that cannot
    be read raises InputError; a sweep that is not valid (0 < start < stop and
    2 to 1000000 points, or start = stop and 1 point) raises ValueError.
    """
    try:
        data = _core.sweep(_text(lp, "lp"), _text(cp, "cp"), _text(start, "start"), _text(stop, "stop"),
                           _points(points), _extras(ql, qc))
    except _core.FieldRefused as error:
        raise _refused(error) from None
    return Sweep(data)


def _points(points: Any) -> int:
    if isinstance(points, bool) or not isinstance(points, numbers.Integral) or points < 0:
        raise ValueError("points: give a whole number of points")
    return int(points)


def design(target: str, freq: Value, lp: Optional[Value], cp: Optional[Value], *, series: str = "E24",
           tolerance: Any = None) -> Dict[str, Any]:
    """The parts for a target: veltrane-calc's ``--design TARGET --json`` object as a dict.

    ``target`` is "fres=VALUE", "fo=VALUE", "2fo=VALUE" or "3fo=VALUE" (as
    --design takes it); the part to find is "?" or None. The dict's "error"
    is None or the message where veltrane-calc fails with status 1. A target,
    series or tolerance it refuses, or neither part to find, raises ValueError.
    """
    lp_text = "?" if lp is None else _text(lp, "lp")
    cp_text = "?" if cp is None else _text(cp, "cp")
    if not isinstance(target, str) or not isinstance(series, str):
        raise TypeError("target and series are texts")
    extras = _extras(tolerance=tolerance)
    return json.loads(_core.design_json(target, _text(freq, "freq"), lp_text, cp_text, series, extras))


def _network_call(function: Any, *args: Any) -> str:
    try:
        return function(*args)
    except _core.FieldRefused as error:
        raise _refused(error) from None
    except _core.ExportRefused as error:
        raise ExportError(str(error)) from None


def _grid(start: Any, stop: Any, points: Any) -> Tuple[Optional[str], Optional[str], Optional[int]]:
    return (_optional_text(start, "start"), _optional_text(stop, "stop"),
            None if points is None else _points(points))


def touchstone(freq: Optional[Value], lp: Value, cp: Value, *, ports: int = 1, z0: float = 50,
               start: Optional[Value] = None, stop: Optional[Value] = None, points: Optional[int] = None,
               ql: Optional[Value] = None, qc: Optional[Value] = None) -> str:
    """The Touchstone file veltrane-calc --touchstone writes: .s1p (ports=1) or .s2p (ports=2).

    Over start..stop with points frequencies, or from freq/10 to 30 freq.
    ``freq`` may be None when start, stop and points are given. Write it with
    ``open(name, "w", encoding="utf-8", newline="")`` for the same bytes.
    Raises InputError for a part that cannot be read, ExportError when the
    network cannot be exported.
    """
    return _network_call(_core.touchstone, "" if freq is None else _text(freq, "freq"), _text(lp, "lp"),
                         _text(cp, "cp"), ports, float(z0), *_grid(start, stop, points), _extras(ql, qc))


def spice(freq: Optional[Value], lp: Value, cp: Value, *, ql: Optional[Value] = None,
          qc: Optional[Value] = None) -> str:
    """The SPICE subcircuit veltrane-calc --spice writes; ``freq`` may be None without losses.

    Raises InputError for a part that cannot be read, ExportError when the
    network cannot be exported.
    """
    return _network_call(_core.spice, "" if freq is None else _text(freq, "freq"), _text(lp, "lp"),
                         _text(cp, "cp"), _extras(ql, qc))


def reactance_chart_svg(freq: Value, lp: Value, cp: Value, *, tolerance: Any = None,
                        ql: Optional[Value] = None, qc: Optional[Value] = None) -> str:
    """The reactance chart veltrane-calc --chart writes, as SVG text."""
    return _network_call(_core.reactance_chart_svg, _text(freq, "freq"), _text(lp, "lp"), _text(cp, "cp"),
                         _extras(ql, qc, tolerance))


def smith_chart_svg(freq: Value, lp: Value, cp: Value, *, z0: float = 50, start: Optional[Value] = None,
                    stop: Optional[Value] = None, points: Optional[int] = None, tolerance: Any = None,
                    ql: Optional[Value] = None, qc: Optional[Value] = None) -> str:
    """The Smith chart veltrane-calc --smith writes, as SVG text (over start..stop when given)."""
    return _network_call(_core.smith_chart_svg, _text(freq, "freq"), _text(lp, "lp"), _text(cp, "cp"),
                         float(z0), *_grid(start, stop, points), _extras(ql, qc, tolerance))
