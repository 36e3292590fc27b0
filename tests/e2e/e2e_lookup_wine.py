#!/usr/bin/python3
"""The hand-over between two starts of the Windows program, under Wine on a real X desktop.

Usage: e2e_lookup_wine.py WINE_RUN PROGRAM_EXE DATA_FOLDER

WINE_RUN is cmake/wine-run.sh (its prefix from $WINEPREFIX). Starts PROGRAM_EXE in a folder
holding the bundled dictionaries, then `PROGRAM_EXE вода` as a second process: that one must end
with 0, the first window must show the analysis of «вода» (read through the clipboard, which
Wine shares with X), and no second main window may appear. Every wait polls.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

WINE_RUN, PROGRAM, DATA = (os.path.abspath(arg) for arg in sys.argv[1:4])
TITLE = "Vyaznoslov v2.0"
RESULT_AREA = (150, 200)
TIMEOUT = 120.0  # Wine starts slowly on a loaded machine


class Failure(Exception):
    pass


def run(*args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=60)
    return done.stdout if done.returncode == 0 else None


def poll(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        last = probe()
        if last is not None and last is not False:
            return last
        time.sleep(0.1)
    raise Failure(f"{what}: not within {timeout:.0f} s (last seen: {last!r})")


def main_windows():
    out = run("xdotool", "search", "--onlyvisible", "--name", "^" + TITLE.replace(".", r"\.") + "$")
    return [int(w) for w in out.split()] if out else []


def program_windows():
    out = run("xdotool", "search", "--onlyvisible", "--class", "vyaznoslov")
    return out.split() if out else []


def result(window):
    run("xdotool", "mousemove", "--window", str(window), str(RESULT_AREA[0]), str(RESULT_AREA[1]), "click", "1")
    run("xdotool", "key", "--delay", "30", "ctrl+a", "ctrl+c")
    return run("xclip", "-o", "-selection", "clipboard")


def main():
    scratch = tempfile.mkdtemp(prefix="vyaz-wine-lookup-")
    first = None
    try:
        for name in ("charrus.vzn", "chareng.vzn", "charroot.vzn"):
            shutil.copy(os.path.join(DATA, name), scratch)
        first = subprocess.Popen([WINE_RUN, PROGRAM], cwd=scratch, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        window = poll("the main window", lambda: (main_windows() or [None])[0])
        # The splash fades over the window once the dictionaries are loaded.
        poll("the splash gone", lambda: len(program_windows()) == 1)

        second = subprocess.run([WINE_RUN, PROGRAM, "вода"], cwd=scratch, capture_output=True,
                                timeout=TIMEOUT)
        if second.returncode != 0:
            raise Failure(f"second start ended with {second.returncode}: {second.stderr.decode(errors='replace')}")
        poll("the analysis of the handed-over word",
             lambda: (result(window) or "").startswith("вода - "))
        if main_windows() != [window]:
            raise Failure(f"main windows after the hand-over: {main_windows()} instead of {[window]}")
        if first.poll() is not None:
            raise Failure(f"the first instance ended with {first.returncode}")
        run("wmctrl", "-i", "-c", str(window))
        poll("the program ends", lambda: first.poll() is not None)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        if first and first.poll() is None:
            first.kill()
            first.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
