"""Python data as configuration trees: what JSON holds goes in unchanged,
built directly or through text alike; anything else is refused with TypeError
or ValueError naming the place; nothing crashes the interpreter."""

import collections
import enum
import json
import math
import random

import pytest

import libvalidator
from libvalidator import _core


class Level(enum.IntEnum):
    HIGH = 3


class Name(str):
    pass


def cyclic_dict():
    d = {"a": {}}
    d["a"]["back"] = d
    return d


def cyclic_list():
    items = [1]
    items.append({"x": items})
    return items


def nested(depth, leaf=None):
    value = leaf if leaf is not None else {}
    for _ in range(depth - 1):
        value = {"n": value}
    return value


REFUSED = [
    # not JSON's kinds
    ({1: "x"}, TypeError, "keys must be str, not int"),
    ({"a": {None: 1}}, TypeError, "a: keys must be str, not NoneType"),
    ({"a": {(1, 2): 1}}, TypeError, "keys must be str, not tuple"),
    ({"a": [1, b"x"]}, TypeError, "a/1: bytes is not JSON data"),
    ({"a": bytearray(b"x")}, TypeError, "bytearray is not JSON data"),
    ({"a": {1, 2}}, TypeError, "set is not JSON data"),
    ({"a": object()}, TypeError, "object is not JSON data"),
    ({"a": 1 + 2j}, TypeError, "complex is not JSON data"),
    ({"a": collections.deque()}, TypeError, "deque is not JSON data"),
    # values JSON cannot hold
    ({"a": float("nan")}, ValueError, "a: NaN and infinities are not JSON numbers"),
    ({"a": [0, float("inf")]}, ValueError, "a/1: NaN and infinities"),
    ({"a": -math.inf}, ValueError, "NaN and infinities"),
    ({"a": 2**63}, ValueError, "a: an integer beyond the 64-bit range"),
    ({"a": -(2**63) - 1}, ValueError, "beyond the 64-bit range"),
    ({"a": 10**100}, ValueError, "beyond the 64-bit range"),
    ({"a": "x\0y"}, ValueError, "a: a text holds a NUL character"),
    ({"a\0": 1}, ValueError, "a text holds a NUL character"),
    ({"a": "\ud800"}, ValueError, "a: a text holds a lone surrogate"),
    # shapes the reader would refuse
    (cyclic_dict(), ValueError, "a/back: circular reference"),
    (cyclic_list(), ValueError, "circular reference"),
    (nested(129), ValueError, "nested deeper than 128 levels"),
]


@pytest.mark.parametrize("value,error,message", REFUSED)
def test_refused_alike_by_both_ways_and_by_checks(value, error, message):
    validator = libvalidator.Validator({})
    for convert in (_core._to_tree_direct, _core._to_tree_via_text,
                    lambda v: validator.check({"wrapped": v} if not isinstance(v, dict) else v)):
        with pytest.raises(error) as caught:
            convert(value)
        assert message in str(caught.value)


ACCEPTED = [
    {"int32": 2**31 - 1, "int64": 2**63 - 1, "min": -(2**63), "above32": 2**31, "below32": -(2**31) - 1},
    {"real": 0.1, "e": 1e16, "small": 5e-324, "negative_zero": -0.0, "one": 1.0, "big": 1.5e300},
    {"flags": [True, False], "t": True, "f": False},
    {"nothing": None, "list": [None, 1, None], "deep": {"x": [[None]], "y": 2}},
    {"tuple": (1, "a", (2,)), "list_of_dicts": [{"a": 1}, {}]},
    {"text": "na\u00efve \u2603 \n\t\"\\ / \u0001 \x7f \U0001f600", "": "empty key"},
    {"empty": {}, "empty_list": [], "empty_text": ""},
    collections.OrderedDict(b=1, a=2),
    {"enum": Level.HIGH, "subclass": Name("x"), Name("key"): 1},
    nested(127, {"leaf": [1]}),  # 128 levels
]


@pytest.mark.parametrize("value", ACCEPTED)
def test_json_data_goes_in_unchanged(value):
    direct = _core._tree_text(value)
    assert direct == _core._tree_text(value, through_text=True)
    assert _core._round_trip(value) == json.loads(json.dumps(value))


def test_numbers_keep_their_python_text():
    assert _core._tree_text({"r": 0.1, "e": 1e16, "one": 1.0, "big": 2**40}) == \
        '{"r":0.1,"e":1e+16,"one":1.0,"big":1099511627776}'
    # Member order is the dict's.
    assert _core._tree_text({"b": 1, "a": 2}) == '{"b":1,"a":2}'


def test_shared_members_are_no_cycle():
    shared = {"x": [1, 2]}
    assert _core._round_trip({"a": shared, "b": shared, "c": [shared, shared]})["c"][1] == shared


def test_very_deep_data_is_refused_without_recursion():
    deep = []
    for _ in range(200_000):
        deep = [deep]
    with pytest.raises(ValueError, match="nested deeper"):
        _core._to_tree_direct({"a": deep})


def random_data(rng, depth=0):
    """JSON-like data with, now and then, something JSON cannot hold."""
    roll = rng.random()
    if depth < 5 and roll < 0.3:
        def key():
            if rng.random() < 0.02:
                return rng.choice([1, None, 2.5])
            return rng.choice(["a", "b", "c", "d\u00e9", ""])
        return {key(): random_data(rng, depth + 1) for _ in range(rng.randrange(4))}
    if depth < 5 and roll < 0.5:
        items = [random_data(rng, depth + 1) for _ in range(rng.randrange(4))]
        return tuple(items) if rng.random() < 0.2 else items
    leaves = [None, True, False, 0, -1, 2**31, 2**62, rng.random() * 1e6, -0.0, "text", "",
              "\u2603", "a/b"]
    odd = [float("nan"), 2**64, b"x", "\0", "\udcff\ud800", set(), object()]
    return rng.choice(odd) if rng.random() < 0.02 else rng.choice(leaves)


def test_random_data_never_crashes_and_both_ways_agree():
    rng = random.Random(7)
    outcomes = collections.Counter()
    for _ in range(3000):
        value = {"root": random_data(rng)}
        results = []
        for through_text in (False, True):
            try:
                results.append(("tree", _core._tree_text(value, through_text=through_text)))
            except (TypeError, ValueError) as error:
                results.append((type(error).__name__, str(error)))
        assert results[0] == results[1], value
        outcomes[results[0][0]] += 1
    assert outcomes["tree"] > 2000 and outcomes["TypeError"] + outcomes["ValueError"] > 20
