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
import os
from typing import TYPE_CHECKING, Any, Dict, Iterable, List, Optional, Tuple, Union

from . import _core

if TYPE_CHECKING:
    import numpy  # imported where it is used: calculate needs none

__all__ = [
    "InputError",
    "ExportError",
    "Result",
    "Sweep",
    "calculate",
    "part_info",
    "board_yield",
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
Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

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
    ``bandwidth_ghz``, ``loaded_q``, ``loaded_bandwidth_ghz``, ``harmonics``
    (and with a tolerance ``tolerance`` and ``resonance_range_ghz``; with
    parasitics, a measured part or z0 also ``z0_ohm`` and ``parts``, and per
    harmonic the insertion losses, the parts' reactances and the notes) are
    the members of veltrane-calc's JSON line of the same name and value;
    ``json`` is that line itself, without its line end.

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
        self.z0_ohm: Optional[float] = self._data.get("z0_ohm")
        self.parts: Optional[Dict[str, Any]] = self._data.get("parts")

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
        Needs scikit-rf (Debian: ``apt install python3-scikit-rf``). Refused
        (ValueError) for a result with parasitics, a measured part or z0: its
        network is not exported from Python.
        """
        if self._request.get("real"):
            raise ValueError("to_skrf: the network with parasitics, a measured part or z0 "
                             "is not exported from Python; use veltrane-calc --touchstone")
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


def _bytes(value: Union[str, bytes]) -> bytes:
    return value if isinstance(value, bytes) else value.encode("utf-8", "surrogatepass")


def _option(option: str, value: Union[str, bytes]) -> bytes:
    """One option of veltrane-calc's command line with its value, --NAME=VALUE."""
    return b"--" + option.encode("ascii") + b"=" + _bytes(value)


def _path(value: Any, name: str) -> bytes:
    if isinstance(value, bool) or not isinstance(value, (str, bytes, os.PathLike)):
        raise TypeError(f"{name}: give a path, not {type(value).__name__}")
    return os.fsencode(value)


def _command_refused(error: Any) -> ValueError:
    """veltrane-calc's refusal, its message as it writes it after "veltrane-calc: "."""
    return ValueError(str(error))


def _tolerance_options(tolerance: Any) -> List[bytes]:
    if tolerance is None:
        return []
    if isinstance(tolerance, (tuple, list)):
        lp, cp = _tolerance_texts(tolerance)
        return ([] if lp is None else [_option("tolerance-lp", lp)]) + \
               ([] if cp is None else [_option("tolerance-cp", cp)])
    return [_option("tolerance", _text(tolerance, "tolerance"))]


def _quality_options(ql: Any, qc: Any) -> List[bytes]:
    return [_option(name, _text(value, name)) for name, value in (("ql", ql), ("qc", qc)) if value is not None]


def _texts_arguments(freq: Any, lp: Any, cp: Any) -> List[bytes]:
    """The texts after "--", a part given by its file left out."""
    return [b"--"] + [_bytes(_text(value, name)) for name, value in (("freq", freq), ("lp", lp), ("cp", cp))
                      if value is not None]


def _command(arguments: List[bytes]) -> Tuple[str, int, str, str]:
    try:
        return _core.command_json(arguments)
    except _core.CommandRefused as error:
        raise _command_refused(error) from None


def calculate(freq: Value, lp: Optional[Value], cp: Optional[Value], *, ql: Optional[Value] = None,
              qc: Optional[Value] = None, tolerance: Any = None, esl: Optional[Value] = None,
              esr: Optional[Value] = None, srf_c: Optional[Value] = None, cpar: Optional[Value] = None,
              rs: Optional[Value] = None, srf_l: Optional[Value] = None, cp_data: Optional[Path] = None,
              lp_data: Optional[Path] = None, fixture: str = "series", z0: Optional[Value] = None) -> Result:
    """The Calculate command: the ten texts for freq (GHz), lp (nH) and cp (pF).

    ``ql`` and ``qc`` are the parts' quality factors (lossless without them);
    ``tolerance`` is PCT for both parts or a pair (LPCT, CPCT), each read
    as a field reads a number ("0,5" is 0.5 %); None in a pair is an exact
    part.

    The parts as they are, as veltrane-calc's options of the same names take
    them (a text such as "400pH", or a number in the option's unit): the
    capacitor's ``esl`` (nH), ``esr`` (ohm) or ``srf_c`` (GHz, in place of
    esl); the inductor's ``cpar`` (pF), ``rs`` (ohm) or ``srf_l`` (GHz, in
    place of cpar). ``cp_data`` and ``lp_data`` are the paths of Touchstone
    files (.s1p, or .s2p measured as ``fixture`` "series" or "shunt" says)
    holding the measured part in place of the ideal one: its positional
    argument is then None (a value given with its file is refused). ``z0``
    (ohm) is the line of the insertion loss (50 unless given). With any of
    them the result adds ``parts``, ``z0_ohm`` and per harmonic the
    insertion losses and notes, as veltrane-calc --json does.

    A field that cannot be read raises InputError with veltrane-calc's
    message (and the texts produced before it in ``result``); a calculation
    that stops as the window's does (a frequency of 0, a resonance at a
    harmonic, a harmonic outside a file's band, ...) returns the texts
    produced and the message in ``error``. An option veltrane-calc refuses,
    or a file it cannot read as a part, raises ValueError with its message,
    which names the option ("--esl: give the inductance ...").
    """
    parasitics = {name: value for name, value in
                  (("esl", esl), ("esr", esr), ("srf_c", srf_c), ("cpar", cpar), ("rs", rs), ("srf_l", srf_l))
                  if value is not None}
    real = (bool(parasitics) or cp_data is not None or lp_data is not None or z0 is not None
            or fixture != "series")
    request = {"freq": _text(freq, "freq"), "lp": _optional_text(lp, "lp"), "cp": _optional_text(cp, "cp"),
               "ql": ql, "qc": qc, "tolerance": tolerance, "real": real}
    if not real:
        if request["lp"] is None or request["cp"] is None:
            raise ValueError("lp and cp: give a value, or the part's file as lp_data or cp_data")
        line, failed_field, table = _core.calculate_json(request["freq"], request["lp"], request["cp"],
                                                         _extras(ql, qc, tolerance))
    else:
        arguments = [b"--json", *_quality_options(ql, qc), *_tolerance_options(tolerance)]
        arguments += [_option(name.replace("_", "-"), _text(value, name)) for name, value in parasitics.items()]
        for option, path in (("lp-data", lp_data), ("cp-data", cp_data)):
            if path is not None:
                arguments.append(_option(option, _path(path, option.replace("-", "_"))))
        if cp_data is not None or lp_data is not None or fixture != "series":
            arguments.append(_option("fixture", _fixture(fixture)))
        if z0 is not None:
            arguments.append(_option("z0", _text(z0, "z0")))
        line, failed_field, table, _ = _command(arguments + _texts_arguments(freq, lp, cp))
    result = Result(line, table, request)
    if failed_field >= 0:
        raise InputError(result.error or "", failed_field, result)
    return result


def _fixture(fixture: Any) -> Union[str, bytes]:
    return _text_argument(fixture, "fixture")


def part_info(path: Path, *, fixture: str = "series") -> Dict[str, Any]:
    """What a Touchstone file holds as a part: veltrane-calc's ``--part-info FILE --json`` object.

    The file's name decides .s1p or .s2p; a two-port is read as ``fixture``
    ("series" or "shunt") measured it. A file that cannot be read, or holds
    no part, raises ValueError with veltrane-calc's message.
    """
    arguments = [b"--json", _option("part-info", _path(path, "path")), _option("fixture", _fixture(fixture))]
    try:
        return json.loads(_core.part_info_json(arguments))
    except _core.CommandRefused as error:
        raise _command_refused(error) from None


def board_yield(freq: Value, lp: Value, cp: Value, samples: Union[int, str], *, tolerance: Any,
                distribution: str = "uniform", seed: Optional[Union[int, str]] = None,
                windows: Optional[Union[str, Iterable[str]]] = None) -> Dict[str, Any]:
    """The yield of ``samples`` boards: veltrane-calc --yield's "yield" member of --json, as a dict.

    (Named board_yield: ``yield`` is a Python keyword.) Each board's parts are
    drawn within ``tolerance`` (PCT, or a pair (LPCT, CPCT) as for
    calculate) by ``distribution`` ("uniform" or "normal"), from ``seed``
    (veltrane-calc's default without it), so the same arguments give the
    same numbers as veltrane-calc. ``windows`` is one text or several as
    --window takes them ("2fo=1.5pF:1.8pF"). The boards are evaluated on all
    hardware threads without holding the interpreter lock. The parts are
    ideal (veltrane-calc's yield takes no Q, parasitics or files).

    A field that cannot be read raises InputError; an option veltrane-calc
    refuses, a calculation that stops at FREQ, or a yield it refuses raises
    ValueError with its message.
    """
    if isinstance(samples, bool) or not isinstance(samples, (str, numbers.Integral)):
        raise TypeError(f"samples: give a whole number, not {type(samples).__name__}")
    arguments = [b"--json", _option("yield", str(samples)), *_tolerance_options(tolerance),
                 _option("distribution", _text_argument(distribution, "distribution"))]
    if seed is not None:
        if isinstance(seed, bool) or not isinstance(seed, (str, numbers.Integral)):
            raise TypeError(f"seed: give a whole number, not {type(seed).__name__}")
        arguments.append(_option("seed", str(seed)))
    if windows is not None:
        for window in [windows] if isinstance(windows, (str, bytes)) else windows:
            arguments.append(_option("window", _text_argument(window, "windows")))
    line, failed_field, _, refusal = _command(arguments + _texts_arguments(freq, lp, cp))
    data = json.loads(line)
    if failed_field >= 0:
        raise InputError(data["error"] or "", failed_field)
    if data["error"] is not None:
        raise ValueError(data["error"])
    if refusal:
        raise ValueError(refusal)
    return data["yield"]


def _text_argument(value: Any, name: str) -> Union[str, bytes]:
    """A text veltrane-calc's option reads as it is (a fixture, a distribution, a window)."""
    if not isinstance(value, (str, bytes)):
        raise TypeError(f"{name}: give a text, not {type(value).__name__}")
    return value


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
