#!/usr/bin/python3
"""`validator lsp` driven over its pipes: framing errors, the lifecycle,
documents in step with their edits and their diagnostics, hover, completion,
and inputs meant to make it fall over.

    protocol_test.py [EMULATOR...] TOOL [unittest arguments]

LSP_TEST_SANITIZED=1 says the tool runs under the sanitizers (whose
allocator keeps freed memory, so resident memory says nothing there)."""

import json
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lsp_client import Server  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
TOOL = []
SANITIZED = os.environ.get("LSP_TEST_SANITIZED") == "1"

NULL_HOVER = {"textDocument": {"uri": "file:///nowhere.json"}, "position": {"line": 0, "character": 0}}


def read(name):
    with open(os.path.join(DATA, name), encoding="utf-8") as file:
        return file.read()


def utf16(text):
    return len(text.encode("utf-16-le")) // 2


def place(text, needle, after="", encoding="utf-16"):
    """The protocol position of `needle` in `text` (after the first `after`)."""
    at = text.index(needle, text.index(after) if after else 0)
    line = text.count("\n", 0, at)
    start = text.rfind("\n", 0, at) + 1
    before = text[start:at]
    character = len(before.encode("utf-8")) if encoding == "utf-8" else utf16(before)
    return {"line": line, "character": character}


def shifted(position, characters):
    return {"line": position["line"], "character": position["character"] + characters}


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Case(unittest.TestCase):
    """A workspace of its own (the fixtures and a project file naming them)
    and a device root of its own, so no test reads the device's files."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="lsp-test-")
        os.mkdir(os.path.join(self.root, "device"))
        self.write("spec.json", read("spec.json"))
        self.write("config.json", read("config.json"))
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.kill()
        shutil.rmtree(self.root)

    def path(self, name):
        return os.path.join(self.root, name)

    def uri(self, name):
        return "file://" + self.path(name)

    def write(self, name, text):
        os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
        with open(self.path(name), "w", encoding="utf-8") as file:
            file.write(text)

    def project(self, settings=None):
        self.write(".validator.json", json.dumps(settings or {"specification": "spec.json"}))

    def start(self, *args):
        env = dict(os.environ, LIBVALIDATOR_TEST_ROOT=self.path("device"))
        env.pop("LIMIT_FILE", None)
        server = Server(TOOL + ["lsp", *args], cwd=self.root, env=env)
        self.servers.append(server)
        return server

    def started(self, *args, **initialize):
        server = self.start(*args)
        server.initialize(self.root, **initialize)
        return server

    def serving(self, text=None):
        """A server of the project file's specification with the configuration
        (`text`, else the fixture's) open and checked: the server and the
        diagnostics of that first check."""
        self.project()
        server = self.started()
        server.open(self.path("config.json"), text or read("config.json"))
        return server, server.diagnostics(self.uri("config.json"), 1)

    def assert_served(self, server):
        """The server still answers."""
        answer = server.request("textDocument/hover", NULL_HOVER)
        self.assertIsNotNone(answer, "the server ended")
        self.assertIsNone(answer.get("result"), answer)

    def edit(self, server, name, version, start, end, text):
        server.notify("textDocument/didChange", {
            "textDocument": {"uri": self.uri(name), "version": version},
            "contentChanges": [{"range": {"start": start, "end": end}, "text": text}]})

    def replace_all(self, server, name, version, text):
        server.notify("textDocument/didChange", {
            "textDocument": {"uri": self.uri(name), "version": version},
            "contentChanges": [{"text": text}]})

    def hover(self, server, name, position):
        answer = server.request("textDocument/hover",
                                {"textDocument": {"uri": self.uri(name)}, "position": position})
        result = answer["result"]
        return result["contents"]["value"] if result else ""

    def completion(self, server, name, position):
        answer = server.request("textDocument/completion",
                                {"textDocument": {"uri": self.uri(name)}, "position": position})
        return answer["result"]["items"]


class Lifecycle(Case):
    def test_requests_before_initialize_are_refused_and_notifications_dropped(self):
        server = self.start()
        self.project()
        server.open(self.path("config.json"), read("config.json"))
        answer = server.request("textDocument/hover", NULL_HOVER)
        self.assertEqual(answer["error"]["code"], -32002)
        server.initialize(self.root)
        # The document opened too early is not known: nothing is published.
        self.assertIsNone(server.request("textDocument/hover", {
            "textDocument": {"uri": self.uri("config.json")},
            "position": {"line": 3, "character": 5}})["result"])
        self.assertFalse([m for m in server.kept if m.get("method") == "textDocument/publishDiagnostics"])

    def test_initialize_answers_its_capabilities_once(self):
        server = self.start()
        capabilities = server.initialize(self.root)["result"]["capabilities"]
        self.assertEqual(capabilities["textDocumentSync"]["change"], 2)
        self.assertTrue(capabilities["textDocumentSync"]["openClose"])
        self.assertTrue(capabilities["hoverProvider"])
        self.assertIn("completionProvider", capabilities)
        again = server.request("initialize", {"capabilities": {}})
        self.assertEqual(again["error"]["code"], -32600)

    def test_position_encoding_is_the_clients_choice(self):
        cases = [  # offered, chosen
            (None, "utf-16"),
            ([], "utf-16"),
            (["utf-16"], "utf-16"),
            (["utf-16", "utf-8"], "utf-8"),
            (["utf-32"], "utf-32"),
        ]
        for offered, chosen in cases:
            with self.subTest(offered=offered):
                server = self.start()
                capabilities = {} if offered is None else {"general": {"positionEncodings": offered}}
                answer = server.initialize(self.root, capabilities=capabilities)
                self.assertEqual(answer["result"]["capabilities"]["positionEncoding"], chosen)

    def test_shutdown_then_exit_ends_with_status_zero(self):
        server = self.started()
        self.assertIsNone(server.request("shutdown")["result"])
        self.assertEqual(server.request("textDocument/hover", NULL_HOVER)["error"]["code"], -32600)
        server.notify("exit")
        self.assertEqual(server.process.wait(30), 0)

    def test_the_end_without_shutdown_ends_with_status_one(self):
        for how in ("exit", "end of input"):
            with self.subTest(how=how):
                server = self.started()
                if how == "exit":
                    server.notify("exit")
                else:
                    server.close_input()
                self.assertEqual(server.process.wait(30), 1)

    def test_unknown_methods(self):
        server = self.started()
        self.assertEqual(server.request("workspace/symbol", {"query": ""})["error"]["code"], -32601)
        server.notify("custom/notification", {"x": 1})
        server.notify("$/cancelRequest", {"id": 1})
        server.notify("textDocument/didOpen", "not an object")
        self.assert_served(server)


class Framing(Case):
    def test_malformed_messages_are_answered_and_the_next_one_served(self):
        def framed(body):
            return b"Content-Length: %d\r\n\r\n" % len(body) + body

        valid = b'{"jsonrpc": "2.0", "id": 1, "method": "shutdown"}'
        cases = [  # name, bytes, the error's code
            ("no length", b"Content-Type: application/json\r\n\r\n" + valid, -32700),
            ("length not a number", b"Content-Length: twelve\r\n\r\n", -32700),
            ("negative length", b"Content-Length: -5\r\n\r\n", -32700),
            ("length beyond any size", b"Content-Length: 99999999999999999999999\r\n\r\n", -32700),
            ("header line without end", b"X" * 20000, -32700),
            ("body not JSON", framed(b"{oops"), -32700),
            ("body with a NUL byte", framed(b'{"jsonrpc": "2.0", "method": "a\x00b"}'), -32700),
            ("body an array", framed(b"[" + valid + b"]"), -32600),
            ("body a number", framed(b"42"), -32600),
            ("no jsonrpc member", framed(b'{"id": 3, "method": "shutdown"}'), -32600),
            ("id neither number nor text", framed(b'{"jsonrpc": "2.0", "id": {}, "method": "x"}'), -32600),
            ("method not a text", framed(b'{"jsonrpc": "2.0", "id": 4, "method": 5}'), -32600),
        ]
        for name, data, code in cases:
            with self.subTest(name):
                server = self.started()
                server.write(data)
                error = server.wait(lambda m: "error" in m)
                self.assertEqual(error["error"]["code"], code, error)
                self.assertIsInstance(error["error"]["message"], str)
                self.assert_served(server)

    def test_header_forms_a_client_may_send(self):
        body = json.dumps({"jsonrpc": "2.0", "id": 7, "method": "textDocument/hover",
                           "params": NULL_HOVER}).encode()
        cases = [
            ("lower-case name", b"content-length: %d\r\n\r\n" % len(body) + body),
            ("with a content type", b"Content-Length: %d\r\nContent-Type: application/vscode-jsonrpc; "
                                    b"charset=utf-8\r\n\r\n" % len(body) + body),
            ("bare line feeds", b"Content-Length: %d\n\n" % len(body) + body),
            ("blank lines before", b"\r\n\r\nContent-Length: %d\r\n\r\n" % len(body) + body),
        ]
        for name, data in cases:
            with self.subTest(name):
                server = self.started()
                server.write(data)
                self.assertIn("result", server.wait(lambda m: m.get("id") == 7))

    def test_a_message_written_a_few_bytes_at_a_time(self):
        server = self.started()
        body = json.dumps({"jsonrpc": "2.0", "id": 8, "method": "textDocument/hover", "params": NULL_HOVER})
        data = b"Content-Length: %d\r\n\r\n" % len(body) + body.encode()
        for at in range(0, len(data), 7):
            server.write(data[at:at + 7])
            time.sleep(0.002)
        self.assertIn("result", server.wait(lambda m: m.get("id") == 8))

    def test_a_message_beyond_the_limit_is_dropped_with_a_message(self):
        server = self.started("--max-input-size", "4K")
        self.project()
        huge = json.dumps({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
            "uri": self.uri("config.json"), "languageId": "json", "version": 1, "text": " " * (2 << 20)}}})
        server.write(b"Content-Length: %d\r\n\r\n" % len(huge) + huge.encode())
        shown = server.wait(lambda m: m.get("method") == "window/showMessage")
        self.assertEqual(shown["params"]["type"], 1)
        self.assertIn("input size limit of 4 KiB (--max-input-size)", shown["params"]["message"])
        self.assert_served(server)


class Diagnostics(Case):
    MISTAKES = [  # the value, the member it follows, code, message
        ('"loud"', "log-level", "enum", "invalid enum parameter value\nallowed: error, warning, info, debug"),
        ("5000", "guest", "integer",
         "invalid integer parameter value - out of range [1..4094]\nallowed: 1 to 4094"),
        ('"office"', '"vlan"', "enum", "invalid enum parameter value\nallowed: guest, staff"),
    ]

    def expect_mistakes(self, diagnostics, text, encoding="utf-16"):
        self.assertEqual(len(diagnostics), len(self.MISTAKES), diagnostics)
        for diagnostic, (value, after, code, message) in zip(diagnostics, self.MISTAKES):
            with self.subTest(value=value):
                start = place(text, value, after, encoding)
                self.assertEqual(diagnostic["range"], {"start": start, "end": shifted(start, len(value))})
                self.assertEqual(diagnostic["code"], code)
                self.assertEqual(diagnostic["severity"], 1)
                self.assertEqual(diagnostic["message"], message)

    def test_every_finding_stands_at_its_value(self):
        self.project()
        for encoding in ("utf-16", "utf-8"):
            with self.subTest(encoding=encoding):
                server = self.started(capabilities={"general": {"positionEncodings": [encoding]}})
                text = read("config.json")
                server.open(self.path("config.json"), text)
                self.expect_mistakes(server.diagnostics(self.uri("config.json")), text, encoding)

    def test_edits_are_checked_in_step(self):
        text = read("config.json")
        server, first = self.serving()
        self.assertEqual(len(first), 3)

        loud = place(text, '"loud"')
        self.edit(server, "config.json", 2, loud, shifted(loud, 6), '"info"')
        fixed = server.diagnostics(self.uri("config.json"), 2)
        self.assertEqual([d["code"] for d in fixed], ["integer", "enum"])

        broken = '{\n  "system": {"log-level": "info",}\n}\n'
        self.replace_all(server, "config.json", 3, broken)
        (syntax,) = server.diagnostics(self.uri("config.json"), 3)
        self.assertEqual(syntax["code"], "syntax")
        self.assertEqual(syntax["range"]["start"], place(broken, "}\n}"))

    def test_a_specification_is_linted_and_its_edits_check_configurations_again(self):
        self.project()
        server = self.started()
        spec = read("spec.json").replace('"type": "boolean"', '"type": "bool"')
        server.open(self.path("spec.json"), spec)
        (lint,) = server.diagnostics(self.uri("spec.json"))
        self.assertEqual(lint["code"], "unknown-type")
        self.assertEqual(lint["range"]["start"], place(spec, '"type": "bool"'))

        # The configuration is checked against the specification being typed.
        server.open(self.path("config.json"), read("config.json"))
        codes = [d["code"] for d in server.diagnostics(self.uri("config.json"))]
        self.assertEqual(codes, ["enum", "specification", "integer", "enum"])
        wider = place(spec, "4094")
        self.edit(server, "spec.json", 2, wider, shifted(wider, 4), "5000")
        codes = [d["code"] for d in server.diagnostics(self.uri("config.json"))]
        self.assertEqual(codes, ["enum", "specification", "enum"])

    def test_a_specification_changed_on_disk_checks_configurations_again(self):
        server, first = self.serving()
        self.assertEqual(len(first), 3)
        self.write("spec.json", read("spec.json").replace('"debug"]', '"debug", "loud"]'))
        self.assertEqual(len(server.diagnostics(self.uri("config.json"), timeout=30)), 2)

    def test_the_clients_settings_choose_specification_and_strictness(self):
        text = read("config.json").replace('"led": true', '"led": true, "colour": "red"')
        server = self.started(options={"specification": "spec.json", "strict": True})
        server.open(self.path("config.json"), text)
        codes = [d["code"] for d in server.diagnostics(self.uri("config.json"))]
        self.assertEqual(codes, ["enum", "unknown", "integer", "enum"])
        # Another server's settings leave these as they are.
        server.notify("workspace/didChangeConfiguration", {"settings": {"json": {"format": True}}})
        self.assert_served(server)
        server.notify("workspace/didChangeConfiguration",
                      {"settings": {"validator": {"specification": self.path("spec.json")}}})
        self.assertEqual(len(server.diagnostics(self.uri("config.json"))), 3)
        self.assertFalse([m for m in server.kept if m.get("method") == "textDocument/publishDiagnostics"])

    def test_the_settings_files_patterns_choose_the_documents(self):
        self.write("configs/ap.json", read("config.json"))
        server = self.started(options={"specification": "spec.json", "files": ["configs/*.json"]})
        server.open(self.path("configs/ap.json"), read("config.json"))
        self.assertEqual(len(server.diagnostics(self.uri("configs/ap.json"))), 3)
        server.open(self.path("config.json"), read("config.json"))
        self.assertEqual(server.diagnostics(self.uri("config.json")), [])

    def test_without_a_specification_only_syntax_is_reported(self):
        server = self.started()
        server.open(self.path("config.json"), read("config.json"))
        self.assertEqual(server.diagnostics(self.uri("config.json")), [])
        told = server.wait(lambda m: m.get("method") == "window/showMessage")
        self.assertIn(".validator.json", told["params"]["message"])
        server.open(self.path("other.json"), '{"a": }')
        (syntax,) = server.diagnostics(self.uri("other.json"))
        self.assertEqual(syntax["code"], "syntax")

    def test_a_project_files_own_mistakes(self):
        text = '{"specification": "missing.json", "strict": "yes", "colour": 1}'
        self.write(".validator.json", text)
        server = self.started()
        server.open(self.path(".validator.json"), text)
        diagnostics = server.diagnostics(self.uri(".validator.json"))
        found = sorted((d["severity"], d["range"]["start"]["character"], d["message"]) for d in diagnostics)
        self.assertEqual([(severity, character) for severity, character, _ in found],
                         [(1, text.index('"missing.json"')), (1, text.index('"strict"')),
                          (2, text.index('"colour"'))])
        self.assertIn("cannot open " + self.path("missing.json"), found[0][2])

    def test_closing_clears_the_diagnostics(self):
        server, first = self.serving()
        self.assertEqual(len(first), 3)
        server.notify("textDocument/didClose", {"textDocument": {"uri": self.uri("config.json")}})
        self.assertEqual(server.diagnostics(self.uri("config.json")), [])


class Hover(Case):
    def setUp(self):
        super().setUp()
        self.text = read("config.json")
        self.server, _ = self.serving()

    def test_a_configuration_member(self):
        cases = [  # on what, after, what the hover holds
            ('"log-level"', "", ["**system/log-level**", "parameter of type `enum`", "value: `loud`",
                                 "allowed: error, warning, info, debug"]),
            ("5000", "guest", ["**vlans/guest/id**", "value: `5000`", "allowed: 1 to 4094"]),
            ('"office"', '"vlan"', ["**wlan/vlan**", "allowed: guest, staff"]),
            ('"ntp-servers"', "", ["list of `inet:host` values"]),
        ]
        for needle, after, holds in cases:
            with self.subTest(needle):
                hover = self.hover(self.server, "config.json", shifted(place(self.text, needle, after), 1))
                for part in holds:
                    self.assertIn(part, hover)

    def test_a_secret_is_never_shown(self):
        hover = self.hover(self.server, "config.json", shifted(place(self.text, '"correct horse"'), 2))
        self.assertIn("value: `***`", hover)
        self.assertNotIn("correct horse", hover)
        broken = self.text.replace('"correct horse"', '"short"')
        self.replace_all(self.server, "config.json", 2, broken)
        diagnostics = self.server.diagnostics(self.uri("config.json"), 2)
        self.assertTrue(any(d["message"].startswith("invalid string length") for d in diagnostics))
        self.assertFalse(any("short" in json.dumps(d) for d in diagnostics))

    def test_a_specification_attribute_and_type(self):
        spec = read("spec.json")
        self.server.open(self.path("spec.json"), spec)
        self.server.diagnostics(self.uri("spec.json"))
        hover = self.hover(self.server, "spec.json", shifted(place(spec, '"minimal-length"'), 1))
        self.assertIn("**`minimal-length`** (integer, read by `string`)", hover)
        self.assertIn("Fewest bytes the text may have", hover)
        hover = self.hover(self.server, "spec.json", shifted(place(spec, '"inet:host"'), 1))
        self.assertTrue(hover.startswith("**`inet:host`**: "), hover)
        self.assertEqual(self.hover(self.server, "spec.json", shifted(place(spec, '"vlans"'), 1)), "")


class Completion(Case):
    def labels(self, items):
        return [item["label"] for item in items]

    def test_in_a_configuration(self):
        text = read("config.json")
        server, _ = self.serving()
        cases = [  # where, what is offered (in order), what is inserted first
            (shifted(place(text, '"ap-lobby-01"'), -len('"hostname": ')), [], None),
            (shifted(place(text, '"staff": {'), -4), [], None),
            (shifted(place(text, '"lobby"'), 1), [], None),
            (shifted(place(text, '"loud"'), 1), ["error", "warning", "info", "debug"], '"error"'),
            (shifted(place(text, '"office"'), 1), ["guest", "staff"], '"guest"'),
            (shifted(place(text, "true"), 2), ["true", "false"], "true"),
        ]
        for position, offered, inserted in cases:
            with self.subTest(position=position):
                items = self.completion(server, "config.json", position)
                self.assertEqual(self.labels(items), offered)
                if items:
                    self.assertEqual(items[0]["textEdit"]["newText"], inserted)

    def test_member_names_not_yet_present(self):
        text = '{\n  "system": {"hostname": "ap", "": 1},\n  \n  "wlan": {"ssid": "x", \n'
        server, _ = self.serving(text)
        items = self.completion(server, "config.json", shifted(place(text, '"": 1'), 1))
        self.assertEqual(self.labels(items), ["location", "log-level", "led"])
        self.assertEqual(items[0]["textEdit"]["range"]["start"], place(text, '"": 1'))
        # Typed so far, not JSON yet.
        items = self.completion(server, "config.json", {"line": 3, "character": len('  "wlan": {"ssid": "x", ')})
        self.assertEqual(self.labels(items), ["vlan", "passphrase"])
        items = self.completion(server, "config.json", {"line": 2, "character": 2})
        self.assertEqual(self.labels(items), ["vlans", "ntp-servers"])

    def test_in_a_specification(self):
        server = self.started()
        spec = '{"radio": {"mode": "value", "type": "integer", "": 1}, "band": {"mode": "value", "type": ""}}'
        server.open(self.path("spec.json"), spec)
        server.diagnostics(self.uri("spec.json"))
        attributes = self.labels(self.completion(server, "spec.json", shifted(place(spec, '"": 1'), 1)))
        self.assertIn("range", attributes)
        self.assertIn("conditions", attributes)
        self.assertNotIn("mode", attributes)
        self.assertNotIn("attributes", attributes)
        types = self.labels(self.completion(server, "spec.json", shifted(place(spec, '""}'), 1)))
        self.assertEqual(types[:3], ["integer", "boolean", "enum"])
        self.assertIn("switch-type", types)
        modes = self.labels(self.completion(server, "spec.json", shifted(place(spec, '"value"'), 1)))
        self.assertEqual(modes, ["value", "object", "object-list", "value-list"])


class Robustness(Case):
    def test_ten_thousand_edits_in_a_row(self):
        text = read("config.json")
        server, _ = self.serving()
        at = place(text, "ap-lobby-01")

        def edits(first, count):
            for version in range(first, first + count):
                grow = version % 2 == 0
                self.edit(server, "config.json", version, at, at if grow else shifted(at, 1), "x" if grow else "")

        edits(2, 1000)
        self.assert_served(server)
        before = resident_kib(server.process.pid)
        edits(1002, 10000)
        self.assert_served(server)
        after = resident_kib(server.process.pid)
        # The last text wins: it is the first one again.
        self.assertEqual(len(server.diagnostics(self.uri("config.json"), 11001)), 3)
        if not SANITIZED:
            self.assertLess(after - before, 4096, "resident memory grew from %d to %d KiB" % (before, after))

    def test_large_documents(self):
        """Within the limit a document is checked; beyond it, refused with a
        message, also when its message is too large to be read at all."""
        self.project()
        cases = [  # the limit, the document's size, refused
            (None, 50 << 20, False),
            ("16M", 20 << 20, True),
            ("16M", 50 << 20, True),
        ]
        for limit, size, refused in cases:
            with self.subTest(limit=limit, size=size):
                server = self.started(*(["--max-input-size", limit] if limit else []))
                server.open(self.path("config.json"), '{"system": {"hostname": "' + "a" * size + '"}}')
                (diagnostic,) = server.diagnostics(self.uri("config.json"), timeout=300)
                if refused:
                    self.assertEqual(diagnostic["code"], "too-large")
                    shown = server.wait(lambda m: m.get("method") == "window/showMessage")
                    self.assertIn("input size limit of 16 MiB (--max-input-size)", shown["params"]["message"])
                    # A text within the limit is checked again.
                    self.replace_all(server, "config.json", 2, read("config.json"))
                    self.assertEqual(len(server.diagnostics(self.uri("config.json"), 2)), 3)
                else:
                    self.assertEqual(diagnostic["code"], "string")
                self.assertEqual(server.finish(), 0)


def main():
    global TOOL
    args = sys.argv[1:]
    split = next(i for i, arg in enumerate(args) if not arg.startswith("-") and os.path.basename(arg) == "validator")
    TOOL = args[:split + 1]
    unittest.main(argv=[sys.argv[0]] + args[split + 1:])


if __name__ == "__main__":
    main()
