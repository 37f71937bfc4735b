"""A small client of `validator lsp` for the tests: starts the server, frames
messages, and reads everything it sends on a thread of its own, so that a
server that writes while the test writes never blocks either side."""

import json
import os
import queue
import subprocess
import threading
import time


class Server:
    def __init__(self, command, cwd=None, env=None):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, cwd=cwd, env=env)
        self.incoming = queue.Queue()
        self.kept = []  # messages read while waiting for others
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._drain_stderr, daemon=True).start()
        self.stderr = b""

    def _drain_stderr(self):
        self.stderr = self.process.stderr.read()

    def _read(self):
        out = self.process.stdout
        while True:
            length = None
            while True:
                line = out.readline()
                if not line:
                    self.incoming.put(None)
                    return
                if line in (b"\r\n", b"\n"):
                    break
                name, _, value = line.decode("ascii").partition(":")
                if name.strip().lower() == "content-length":
                    length = int(value.strip())
            body = out.read(length)
            self.incoming.put(json.loads(body))

    # Writing.
    def write(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def send(self, message):
        body = json.dumps(message).encode()
        self.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def notify(self, method, params=None):
        self.send({"jsonrpc": "2.0", "method": method, "params": params or {}})

    _next_id = 0

    def request(self, method, params=None, timeout=60):
        Server._next_id += 1
        ident = Server._next_id
        self.send({"jsonrpc": "2.0", "id": ident, "method": method, "params": params or {}})
        return self.wait(lambda m: m.get("id") == ident and "method" not in m, timeout)

    # Reading.
    def wait(self, matches, timeout=60):
        """The first message that `matches`, from those kept or still to come;
        None when the server ends first. Fails after `timeout` seconds."""
        for i, message in enumerate(self.kept):
            if matches(message):
                return self.kept.pop(i)
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no matching message within %s s" % timeout)
            try:
                message = self.incoming.get(timeout=left)
            except queue.Empty:
                continue
            if message is None:
                return None
            if matches(message):
                return message
            self.kept.append(message)

    def diagnostics(self, uri, version=None, timeout=60):
        """The next diagnostics published for `uri` (of `version`, when given)."""
        def matches(m):
            if m.get("method") != "textDocument/publishDiagnostics":
                return False
            params = m["params"]
            return params["uri"] == uri and (version is None or params.get("version") == version)
        message = self.wait(matches, timeout)
        return None if message is None else message["params"]["diagnostics"]

    def initialize(self, root=None, options=None, capabilities=None):
        params = {"processId": os.getpid(), "capabilities": capabilities or {}}
        if root is not None:
            params["rootUri"] = "file://" + root
        if options is not None:
            params["initializationOptions"] = options
        answer = self.request("initialize", params)
        self.notify("initialized")
        return answer

    def open(self, path, text, version=1):
        self.notify("textDocument/didOpen", {"textDocument": {
            "uri": "file://" + path, "languageId": "json", "version": version, "text": text}})

    def close_input(self):
        self.process.stdin.close()

    def finish(self, timeout=30):
        """Shutdown and exit; the exit status."""
        self.request("shutdown")
        self.notify("exit")
        return self.process.wait(timeout)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            try:
                stream.close()
            except OSError:
                pass
