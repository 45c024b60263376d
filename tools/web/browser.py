"""The game's page in headless Chromium, driven through the DevTools protocol
(Debian's python3-websocket): a static server for the site folder on a free
loopback port, Chromium drawing WebGL through SwiftShader, and the few calls
the web tools need (evaluate, click, screenshot)."""
import base64
import functools
import http.server
import json
import os
import subprocess
import tempfile
import threading
import time

import websocket

CHROMIUM_FLAGS = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                  "--no-first-run", "--no-default-browser-check", "--remote-debugging-port=0",
                  "--remote-allow-origins=*"]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class SiteServer:
    """Serves a folder on 127.0.0.1 at a port the system picks."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """One headless Chromium with one page, its viewport width x height;
    flags are added to Chromium's (a browser without WebGL, say)."""

    def __init__(self, width, height, timeout=60, flags=()):
        # Chromium's helpers may still be writing to it as the main process ends.
        self.profile = tempfile.TemporaryDirectory(prefix="trellimar-chromium-", ignore_cleanup_errors=True)
        self.process = subprocess.Popen(
            ["chromium", *CHROMIUM_FLAGS, *flags, f"--user-data-dir={self.profile.name}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile.name, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError("Chromium did not open its DevTools port")
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        target = self._page_target(port)
        self.socket = websocket.create_connection(target, timeout=timeout)
        self.next_id = 0
        self.console = []
        self.loaded = False
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  width=width, height=height, deviceScaleFactor=1, mobile=False)

    @staticmethod
    def _page_target(port):
        import urllib.request
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as answer:
            for target in json.load(answer):
                if target["type"] == "page":
                    return target["webSocketDebuggerUrl"]
        raise RuntimeError("Chromium has no page")

    def call(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.socket.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            message = self._receive()
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})

    def _receive(self):
        """The next message; the page's console lines and load are kept."""
        message = json.loads(self.socket.recv())
        if message.get("method") == "Runtime.consoleAPICalled":
            self.console.append(" ".join(str(a.get("value", "")) for a in message["params"]["args"]))
        if message.get("method") == "Page.loadEventFired":
            self.loaded = True
        return message

    def open(self, url):
        """Navigates and returns once the page's load event has fired."""
        self.loaded = False
        self.call("Page.navigate", url=url)
        while not self.loaded:
            self._receive()

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=60):
        deadline = time.monotonic() + timeout
        while not self.evaluate(expression):
            if time.monotonic() > deadline:
                raise RuntimeError(f"still false after {timeout} s: {expression}")
            time.sleep(0.1)

    def click(self, x, y):
        """A left click at a viewport position in CSS pixels from the top left."""
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=1, clickCount=1)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def press(self, key, code, key_code, modifiers=0):
        """A key pressed and let go as a keyboard does it; modifiers: 1 Alt,
        2 Ctrl, 4 Meta, 8 Shift. A press is a user gesture, as a player's is."""
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code,
                      modifiers=modifiers)

    def close(self):
        if getattr(self, "socket", None):
            self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.profile.cleanup()
