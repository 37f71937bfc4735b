"""Generated configurations with known mistakes, for the tests and for
bench/python_bench.py. The same arguments give the same data everywhere."""

import copy
import json
import pathlib
import random

# A small access point: the fleet tests check thousands of these in seconds.
TINY_SPEC = {
    "system": {
        "mode": "object",
        "attributes": {
            "hostname": {"mode": "value", "type": "string", "minimal-length": 1,
                         "maximal-length": 63, "pattern": "[A-Za-z0-9]([A-Za-z0-9\\-]*[A-Za-z0-9])?"},
            "log-level": {"mode": "value", "type": "enum", "range": ["error", "notice", "debug"]},
        },
    },
    "vlans": {
        "mode": "object-list",
        "$item": {
            "mode": "object",
            "key": "name",
            "attributes": {
                "name": {"mode": "value", "type": "string", "pattern": "[a-z]+"},
                "id": {"mode": "value", "type": "integer", "range": [1, 4094]},
            },
        },
    },
    "dns": {"mode": "value-list", "$item": {"mode": "value", "type": "inet:ip-address"}},
}

# What the i-th tiny configuration gets wrong, by i modulo these numbers
# (the first that divides i wins).
TINY_MISTAKES = {
    7: ("vlans/staff/id", "the VLAN id is out of range"),
    11: ("system/hostname", "the host name does not match its pattern"),
    13: ("dns", "a DNS server is not an address"),
}


def tiny_config(i):
    """The i-th tiny configuration and the path of its mistake (None: valid)."""
    config = {
        "system": {"hostname": f"ap-{i:05d}", "log-level": ("error", "notice", "debug")[i % 3]},
        "vlans": {
            "staff": {"name": "staff", "id": 100 + i % 1000},
            "guest": {"name": "guest", "id": 2000 + i % 1000},
        },
        "dns": ["192.0.2.53", f"198.51.100.{i % 250 + 1}"],
    }
    for modulus, (path, _) in TINY_MISTAKES.items():
        if i % modulus == 0:
            if path == "vlans/staff/id":
                config["vlans"]["staff"]["id"] = 5000 + i
            elif path == "system/hostname":
                config["system"]["hostname"] = f"-ap {i}"
            else:
                config["dns"][0] = f"not an address {i}"
            return config, path
    return config, None


def write_tiny_fleet(directory, count, adjust=None):
    """Writes `count` tiny configurations to files; every 50th file is not
    JSON and every 97th path names no file. `adjust(i, config)` may change
    each configuration first. Returns the paths in order."""
    directory = pathlib.Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    paths = []
    for i in range(count):
        path = directory / f"ap-{i:05d}.json"
        if i % 97 == 96:
            path = directory / f"missing-{i:05d}.json"
        elif i % 50 == 49:
            path.write_text('{"system": {"hostname": "ap",}', encoding="utf-8")
        else:
            config = tiny_config(i)[0]
            if adjust is not None:
                adjust(i, config)
            path.write_text(json.dumps(config), encoding="utf-8")
        paths.append(path)
    return paths


def example_variants(example, count, seed=1):
    """Variations of the example access point's configuration (a dict): host
    names, VLAN ids, SSIDs and channels change; about one in five gets one
    mistake. Returns a list of dicts."""
    rng = random.Random(seed)
    out = []
    for i in range(count):
        config = copy.deepcopy(example)
        config["system"]["hostname"] = f"ap-{i:05d}"
        config["vlans"]["staff"]["id"] = rng.randint(100, 199)
        config["wlan"]["vaps"]["staff"]["ssid"] = f"Staff {rng.randint(1, 999)}"
        config["wlan"]["radios"]["radio0"]["channel"] = rng.choice([1, 6, 11])
        mistake = rng.randrange(5 * 5)
        if mistake == 0:
            config["vlans"]["guest"]["id"] = rng.randint(4095, 9999)
        elif mistake == 1:
            config["system"]["log-level"] = "loud"
        elif mistake == 2:
            config["wlan"]["radios"]["radio0"]["channel"] = 14
        elif mistake == 3:
            config["network"]["ipv4"]["address"] = "192.0.2.300"
        elif mistake == 4:
            config["management"]["ssh"]["port"] = 70000
        out.append(config)
    return out


def write_all(directory, configs):
    directory = pathlib.Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    paths = []
    for i, config in enumerate(configs):
        path = directory / f"config-{i:05d}.json"
        path.write_text(json.dumps(config), encoding="utf-8")
        paths.append(path)
    return paths
