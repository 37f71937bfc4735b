#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/ from the
bundled examples and the test data. Run it again after those change."""
import json
import os
import re
import shutil

here = os.path.dirname(os.path.abspath(__file__))
top = os.path.dirname(here)
corpus = os.path.join(here, "corpus")

configs = ["examples/config.json", "examples/config-broken.json", "tests/data/radio/config.json",
           "tests/data/types/netvals/config.json", "tests/data/crypto/secrets_config.json",
           "tests/data/session/fragments/config.json"]
specs = ["examples/spec.json", "tests/data/radio/spec.json", "tests/data/types/netvals/spec.json",
         "tests/data/crypto/secrets_spec.json", "tests/data/radio/rates/rate_set_spec.json",
         "tests/data/session/fragments/spec.json"]
others = ["examples/limits.json", "examples/antenna_types.json", "tests/data/radio/limits.json"]


def reset(name):
    path = os.path.join(corpus, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def write(directory, name, data):
    with open(os.path.join(directory, name), "wb") as out:
        out.write(data if isinstance(data, bytes) else data.encode())


def copy_files(target, files):
    directory = reset(target)
    for f in files:
        shutil.copy(os.path.join(top, f), os.path.join(directory, f.replace("/", "_")))


copy_files("config", configs)
copy_files("crypto_walk", configs)
copy_files("spec", specs)

# The session target: "c" and a configuration, or "s" and a specification.
session = reset("session")
for prefix, files in (("c", configs), ("s", specs)):
    for f in files:
        with open(os.path.join(top, f), "rb") as source:
            write(session, prefix + "_" + f.replace("/", "_"), prefix.encode() + source.read())
copy_files("tree", configs + specs + others)

# validate_param: type index, place, value text, for every typed value of the
# example configurations.
registry = open(os.path.join(top, "src/engine/registry.cpp")).read()
types = re.findall(r'^\s*\{"([^"]+)", validate_', registry, re.M)
directory = reset("param")
count = 0


def walk(spec, config):
    global count
    if not isinstance(spec, dict) or not isinstance(config, dict):
        return
    for key, value in config.items():
        member = spec.get(key)
        if not isinstance(member, dict):
            continue
        mode = member.get("mode")
        if mode == "object":
            walk(member.get("attributes", {}), value)
        elif mode == "object-list" and isinstance(value, dict):
            for item in value.values():
                walk(member.get("$item", {}).get("attributes", {}), item)
        elif mode in ("value", "value-list") and member.get("type") in types:
            values = value if isinstance(value, list) else [value]
            for v in values:
                if isinstance(v, (dict, list)):
                    continue
                text = json.dumps(v) if not isinstance(v, str) else v
                data = bytes([types.index(member["type"]), 0]) + text.encode()
                write(directory, "%04d" % count, data)
                count += 1


for s, c in zip(specs[:3], configs[:1] + configs[2:4]):
    walk(json.load(open(os.path.join(top, s))), json.load(open(os.path.join(top, c))))
for i, t in enumerate(types):
    write(directory, "bare-%02d" % i, bytes([i, 255]) + b"1")

directory = reset("text")
for i, text in enumerate([
        b"\x00http://portal.example.com:8080/login?u=<ORIGINAL_URL>", b"\x00https://[2001:db8::1]/",
        b"\x00ws://10.0.0.1", b"\x01" b"1-10,20,30-40", b"\x014094", b"\x02%ssid%:$mac$",
        b"\x03$hostname$%%", b"\x0436 40 44 48", b"\x041 6 11"]):
    write(directory, "%02d" % i, text)

directory = reset("secret")
inner = ("3" + "0") * 64 + ("6" + "1") * 64
for i, text in enumerate([
        b"\x00\x05encrypted:" + inner.encode(), b"\x01\x05encrypted:Bqqj", b"\x00\x0aforce_encrypted:" + inner.encode(),
        b"\x02\x00correct horse", b"\x03\x01radius!", b"\x04\x00" + inner.encode(), b"\x05\x07" + inner.encode()]):
    write(directory, "%02d" % i, text)
