#!/usr/bin/env python3
"""Plays the browser build in headless Chromium (WebGL 2 on SwiftShader), as a player would.

Serves build-web/web on 127.0.0.1, waits for the main scene, checks the start button and the
track in a screenshot, taps start, lets the pilot play a level (?autoplay=1), reloads the page and
checks that the progress is still there. Figures (download size, time to the first frame, frames
per second) go to build-web/web-report.json. Skipped, saying why, when the browser cannot start.

  tests/web/browser_test.py [--page DIR] [--report FILE] [--screenshot FILE]
"""
import argparse
import base64
import functools
import gzip
import http.server
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp_client import CdpClient, CdpError  # noqa: E402
from png_pixels import decode_png, share  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WIDTH, HEIGHT = 540, 960
DATA_FOLDER = "/home/web_user/.local/share/pellomar"
# Where the main scene shows them on a 540x960 screen (fractions of the picture).
START_BUTTON = (0.25, 0.73, 0.75, 0.80)
TRACK = (0.25, 0.42, 0.45, 0.66)
PROGRESS_KEYS = ("LevelSave", "TutorialLevelSave")


def is_orange(r, g, b):
    return r > 200 and 80 < g < 170 and b < 90


def is_green(r, g, b):
    return g > 150 and g > r + 30 and g > b + 50


class Checks:
    def __init__(self):
        self.passed, self.failed = 0, 0

    def expect(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


def serve(folder):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def start_chromium(binary, profile):
    """Starts headless Chromium; returns (process, DevTools port) or (None, reason)."""
    command = [binary, "--headless=new", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
               f"--user-data-dir={profile}", "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
               f"--window-size={WIDTH},{HEIGHT}", "--use-gl=angle", "--use-angle=swiftshader",
               "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--disable-background-timer-throttling",
               "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows",
               "--disable-extensions", "--mute-audio", "about:blank"]
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)
    deadline = time.monotonic() + 30
    seen = []
    while time.monotonic() < deadline:
        line = process.stderr.readline()
        if not line:
            if process.poll() is not None:
                break
            continue
        seen.append(line.strip())
        match = re.search(r"DevTools listening on ws://[^:]+:(\d+)/", line)
        if match:
            # Keep reading its messages so the pipe never fills.
            threading.Thread(target=lambda: [None for _ in process.stderr], daemon=True).start()
            return process, int(match.group(1))
    process.kill()
    return None, "; ".join(seen[-3:]) or "it exited without a word"


def page_socket(port):
    for _ in range(50):
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as answer:
            for target in json.load(answer):
                if target.get("type") == "page":
                    return target["webSocketDebuggerUrl"]
        time.sleep(0.1)
    raise CdpError("the browser shows no page")


# What the browser answers to a script sent while the page is being replaced:
# the question is asked again once the new page is there.
BETWEEN_PAGES = ("Inspected target navigated or closed", "Execution context was destroyed",
                 "Cannot find context with specified id")


def evaluate_between_pages(cdp, expression):
    """The expression's value, or None while the page is between two documents."""
    try:
        return cdp.evaluate(expression)
    except CdpError as e:
        if any(text in str(e) for text in BETWEEN_PAGES):
            return None
        raise


def wait_for(cdp, expression, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = evaluate_between_pages(cdp, expression)
        if value:
            return value
        errors = evaluate_between_pages(cdp, "typeof pellomarStats === 'object' ? pellomarStats.errors : []") or []
        if errors:
            raise CdpError(f"{what}: the game reported {errors}")
        time.sleep(0.25)
    raise CdpError(f"{what}: not within {timeout} s")


def open_page(cdp, url=None):
    """Opens url (None: reloads the page) and waits until the new page's game has run thirty frames."""
    # The old page answers until the new one replaces it: it is marked, so its answers are not taken.
    cdp.evaluate("window.pellomarOldPage = true")
    if url:
        cdp.call("Page.navigate", url=url)
    else:
        cdp.call("Page.reload", ignoreCache=True)
    return wait_for(cdp, "!window.pellomarOldPage && typeof pellomarStats === 'object' && "
                         "typeof Module === 'object' && Module.savedProgressLoaded && pellomarStats.frames > 30 && "
                         "pellomarStats.firstFrameMs", 90, f"thirty frames of {url or 'the reloaded page'}")


def screenshot(cdp, path=None):
    data = base64.b64decode(cdp.call("Page.captureScreenshot", format="png")["data"])
    if path:
        with open(path, "wb") as out:
            out.write(data)
    return decode_png(data)[2]


def tap(cdp, x, y):
    point = [{"x": x, "y": y, "id": 1}]
    cdp.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
    time.sleep(0.15)
    cdp.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def saved_progress(cdp):
    """The progress keys of the save the page holds now (empty before the first save)."""
    files = cdp.evaluate(f"""(() => {{
        const dir = '{DATA_FOLDER}', out = {{}};
        let names = [];
        try {{ names = FS.readdir(dir); }} catch (e) {{ return out; }}
        for (const name of names) {{
          if (!name.startsWith('save.db')) continue;
          const bytes = FS.readFile(dir + '/' + name);
          let text = '';
          for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          out[name] = btoa(text);
        }}
        return out;
      }})()""") or {}
    if "save.db" not in files:
        return {}
    with tempfile.TemporaryDirectory() as folder:
        for name, text in files.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(base64.b64decode(text))
        db = sqlite3.connect(os.path.join(folder, "save.db"))
        try:
            rows = db.execute("SELECT key, value FROM progress").fetchall()
        except sqlite3.DatabaseError:
            return {}
        finally:
            db.close()
    return {key: value for key, value in rows if key in PROGRESS_KEYS}


LEVEL_LINE = re.compile(r"^level \d+ (tutorial|zone \d+) (won|lost) coins \d+ ")


def console_lines(cdp):
    """Every line the page has printed to its console so far (the game's standard output among them)."""
    cdp.evaluate("0")  # lets the events that came in meanwhile be read
    lines = []
    for event in cdp.events:
        if event.get("method") == "Runtime.consoleAPICalled":
            lines.extend(str(arg.get("value", "")) for arg in event["params"].get("args", []))
    return lines


def progress_total(progress):
    return sum(progress.get(key, 0) for key in PROGRESS_KEYS)


def frame_figures(cdp, seconds):
    """(frames per second, milliseconds the game's own code takes a frame) over the next seconds."""
    probe = "[pellomarStats.frames, performance.now(), pellomarStats.busyMs]"
    before = cdp.evaluate(probe)
    time.sleep(seconds)
    after = cdp.evaluate(probe)
    frames = max(1, after[0] - before[0])
    return (after[0] - before[0]) * 1000.0 / max(1.0, after[1] - before[1]), (after[2] - before[2]) / frames


def download_sizes(page):
    sizes = {}
    for name in ("pellomar.wasm", "pellomar.data", "pellomar.js", "index.html"):
        with open(os.path.join(page, name), "rb") as f:
            data = f.read()
        sizes[name] = {"bytes": len(data), "gzip_bytes": len(gzip.compress(data, compresslevel=9))}
    return sizes


def run(page, report_path, screenshot_path):
    checks = Checks()
    for name in ("index.html", "pellomar.js", "pellomar.wasm", "pellomar.data"):
        if not os.path.exists(os.path.join(page, name)):
            print(f"browser test: no browser build in {page} ({name} is missing): run scripts/web.sh first")
            return 1
    binary = find_chromium()
    if not binary:
        print("browser test: skipped: no Chromium on this machine (scripts/web.sh installs it)")
        return 0
    profile = tempfile.mkdtemp(prefix="pellomar-browser-")
    server = serve(page)
    process, port = start_chromium(binary, profile)
    if process is None:
        print(f"browser test: skipped: headless Chromium did not start ({port})")
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        return 0
    report = {"screen": f"{WIDTH}x{HEIGHT}", "browser": subprocess.run([binary, "--version"], capture_output=True,
                                                                         text=True).stdout.strip()}
    cdp = None
    try:
        cdp = CdpClient(page_socket(port))
        cdp.call("Page.enable")
        cdp.call("Runtime.enable")
        cdp.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True)
        cdp.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        base = f"http://127.0.0.1:{server.server_address[1]}/index.html"

        # The main scene, as a player first sees it.
        first = open_page(cdp, base)
        report["first_frame_ms"] = round(first)
        checks.expect(True, f"the first frame ran {first / 1000:.2f} s after the page opened")
        picture = screenshot(cdp, screenshot_path)
        orange, green = share(picture, START_BUTTON, is_orange), share(picture, TRACK, is_green)
        checks.expect(orange > 0.5, f"the start button shows ({orange:.0%} of its box is its orange)")
        checks.expect(green > 0.5, f"the track shows ({green:.0%} of its stretch is its green)")
        fps, busy = frame_figures(cdp, 3)
        report["start_screen_fps"], report["start_screen_frame_ms_in_game"] = round(fps, 1), round(busy, 1)

        audio = "(typeof Module === 'object' && Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'"
        report["sound_before_tap"] = cdp.evaluate(audio)
        tap(cdp, WIDTH * 0.5, HEIGHT * 0.765)
        time.sleep(1.5)
        report["sound_after_tap"] = cdp.evaluate(audio)
        checks.expect(report["sound_after_tap"] in ("running", "none"),
                      f"sound after the first tap: {report['sound_after_tap']} (before: {report['sound_before_tap']})")
        orange = share(screenshot(cdp), START_BUTTON, is_orange)
        checks.expect(orange < 0.2, f"tapping start starts the run (the button has gone: {orange:.0%} orange)")

        # The pilot plays a level, through the same pointer.
        before = saved_progress(cdp)
        open_page(cdp, base + "?autoplay=1&levels=1")
        fps, busy = frame_figures(cdp, 5)
        report["fps"], report["frame_ms_in_game"] = round(fps, 1), round(busy, 1)
        checks.expect(report["fps"] > 0, f"{report['fps']} frames per second while the pilot plays")
        deadline = time.monotonic() + 240
        progress = saved_progress(cdp)
        while progress_total(progress) <= progress_total(before) and time.monotonic() < deadline:
            time.sleep(2)
            progress = saved_progress(cdp)
        checks.expect(progress_total(progress) > progress_total(before),
                      f"the pilot finished a level (progress {before} -> {progress})")
        lines = console_lines(cdp)
        deadline = time.monotonic() + 60
        while not any(LEVEL_LINE.match(line) for line in lines) and time.monotonic() < deadline:
            time.sleep(1)
            lines = console_lines(cdp)
        played = [line for line in lines if LEVEL_LINE.match(line)]
        checks.expect(len(played) == 1, f"the page tells the level played: {played}")
        # With levels=1 the pilot leaves the next level's start screen to the player.
        time.sleep(4)
        orange = share(screenshot(cdp), START_BUTTON, is_orange)
        checks.expect(orange > 0.5, f"after its level the pilot hands over ({orange:.0%} of the start button shows)")
        # The write reaches the browser's storage in the background: wait for the copy to finish.
        wait_for(cdp, "typeof Module === 'object' && Module.savedFileSyncs > 0 && !Module.savedFileSync.running", 30,
                 "the save reaching the browser's storage")

        # A reload starts the game again from the browser's storage.
        open_page(cdp)
        after = saved_progress(cdp)
        checks.expect(progress_total(after) >= progress_total(progress) and progress_total(after) > 0,
                      f"the progress survived the reload ({after})")

        # A damaged save in the browser's storage is set aside and the game starts afresh.
        cdp.evaluate(f"""new Promise(done => {{
            const dir = '{DATA_FOLDER}';
            for (const name of FS.readdir(dir)) if (name.startsWith('save.db')) FS.unlink(dir + '/' + name);
            FS.writeFile(dir + '/save.db', 'this is not a save of ours '.repeat(200));
            FS.syncfs(false, error => done(String(error || 'ok')));
          }})""")
        open_page(cdp)
        names = cdp.evaluate(f"FS.readdir('{DATA_FOLDER}')") or []
        aside = [name for name in names if name.startswith("save.db.corrupt-")]
        checks.expect(len(aside) == 1 and progress_total(saved_progress(cdp)) == 0,
                      f"a damaged save is moved aside ({aside}) and the game starts afresh")
    except (CdpError, OSError, ValueError) as e:
        checks.expect(False, f"the browser run: {e}")
    finally:
        if cdp:
            cdp.close()
        process.kill()
        process.wait()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)

    sizes = download_sizes(page)
    report["download"] = sizes
    report["download_gzip_bytes"] = sum(s["gzip_bytes"] for s in sizes.values())
    report["checks"] = {"passed": checks.passed, "failed": checks.failed}
    with open(report_path, "w") as out:
        json.dump(report, out, indent=2)
    print(f"browser test: download {report['download_gzip_bytes'] / 1e6:.2f} MB compressed, first frame "
          f"{report.get('first_frame_ms', 0) / 1000:.2f} s, {report.get('fps', 0)} fps (report in {report_path})")
    print(f"browser: {checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    build = os.environ.get("BUILD_WEB_DIR", os.path.join(ROOT, "build-web"))
    parser.add_argument("--page", default=os.path.join(build, "web"))
    parser.add_argument("--report", default=os.path.join(build, "web-report.json"))
    parser.add_argument("--screenshot", default=os.path.join(build, "web-screenshot.png"))
    args = parser.parse_args()
    return run(args.page, args.report, args.screenshot)


if __name__ == "__main__":
    sys.exit(main())
