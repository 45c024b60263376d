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
import urllib.request

import websocket

# The machine may have no network at all: nothing of Chromium's own reaches
# out (updates, sync, QUIC probes). Its sandbox cannot run as root.
CHROMIUM_FLAGS = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                  "--no-first-run", "--no-default-browser-check", "--remote-debugging-port=0",
                  "--remote-allow-origins=*", "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--disable-quic"] + (["--no-sandbox"] if os.geteuid() == 0 else [])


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
        self.port = open(port_file).read().split()[0]
        self._attach(self._page_target(self.port), width, height, timeout)

    def _attach(self, target, width, height, timeout):
        self.target = target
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
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as answer:
            for target in json.load(answer):
                if target["type"] == "page":
                    return target["webSocketDebuggerUrl"]
        raise RuntimeError("Chromium has no page")

    def open_tab(self, width, height, timeout=60):
        """Another page of this browser, blank, with the same profile (the same
        IndexedDB, the same Web Locks), as a player's second tab; it has the
        same calls as this one, and close() closes the tab alone."""
        tab = Browser.__new__(Browser)
        tab.process, tab.profile, tab.port = None, None, self.port
        # Asked of the browser, not of a page: this page may be closed already.
        ask = urllib.request.Request(f"http://127.0.0.1:{self.port}/json/new?about:blank", method="PUT")
        with urllib.request.urlopen(ask) as answer:
            tab._attach(json.load(answer)["webSocketDebuggerUrl"], width, height, timeout)
        return tab

    def close_page(self, timeout=30):
        """Closes this page as a player closes its tab: its scripts end and its
        locks are let go, and the browser goes on with its other tabs."""
        # The page goes before it could answer.
        self.socket.send(json.dumps({"id": 0, "method": "Page.close", "params": {}}))
        self.socket.close()
        self.socket = None
        deadline = time.monotonic() + timeout
        while True:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list") as answer:
                if all(t.get("webSocketDebuggerUrl") != self.target for t in json.load(answer)):
                    return
            if time.monotonic() > deadline:
                raise RuntimeError(f"the page did not close in {timeout} s")
            time.sleep(0.1)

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

    def reload(self):
        """Reloads and returns once the page's load event has fired."""
        self.loaded = False
        self.call("Page.reload")
        while not self.loaded:
            self._receive()

    def add_init_script(self, source):
        """Runs the script before the page's own in every page opened from now on."""
        self.call("Page.addScriptToEvaluateOnNewDocument", source=source)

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

    def mouse(self, kind, x, y):
        """mousePressed, mouseMoved (the left button held) or mouseReleased at a
        viewport position in CSS pixels."""
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                  buttons=0 if kind == "mouseReleased" else 1, clickCount=1)

    def touch(self, kind, x, y):
        """touchStart, touchMove or touchEnd of one finger at a viewport position."""
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 0}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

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
        if self.process is None:  # a tab of another page's browser
            if self.socket:
                self.close_page()
            return
        if getattr(self, "socket", None):
            self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.profile.cleanup()
