#!/usr/bin/python3
"""Times the program from launch until its splash is on the screen.

    launch_to_splash.py PROGRAM DATA_DIR [--dictionary FILE] [--runs N]

Each run starts PROGRAM as its own process in a fresh working folder holding the three
dictionaries of DATA_DIR (with FILE, if given, as the Slavic-words one), with a fresh
XDG_CONFIG_HOME, and waits for the X server to report the splash mapped: the first window the
program maps, since the splash comes up before the main window, which it holds back until the
dictionaries are loaded. The time runs from just before the process is started to the X
server's report. Runs on the display in DISPLAY, which should have no window manager (a
window manager maps a frame of its own first); prints the median and the range.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display


def one_run(program, data_dir, dictionary, x):
    with tempfile.TemporaryDirectory() as work:
        for name in ("charrus.vzn", "chareng.vzn", "charroot.vzn"):
            shutil.copy(os.path.join(data_dir, name), work)
        if dictionary:
            os.remove(os.path.join(work, "charrus.vzn"))
            os.symlink(os.path.abspath(dictionary), os.path.join(work, "charrus.vzn"))
        config = os.path.join(work, "config")
        os.mkdir(config)
        env = dict(os.environ, XDG_CONFIG_HOME=config)
        root = x.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        x.sync()
        start = time.monotonic()
        process = subprocess.Popen([os.path.abspath(program)], cwd=work, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            while True:
                event = x.next_event()
                if event.type == X.MapNotify:
                    return time.monotonic() - start
        finally:
            process.send_signal(signal.SIGKILL)
            process.wait()
            root.change_attributes(event_mask=0)
            x.sync()
            while x.pending_events():
                x.next_event()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("data_dir")
    parser.add_argument("--dictionary")
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()
    x = display.Display()
    one_run(args.program, args.data_dir, args.dictionary, x)  # warms the caches
    times = [one_run(args.program, args.data_dir, args.dictionary, x) for _ in range(args.runs)]
    what = os.path.basename(args.dictionary) if args.dictionary else "the bundled dictionaries"
    print("launch to splash with %s: median %.3f s (%.3f to %.3f s, %d runs)"
          % (what, statistics.median(times), min(times), max(times), len(times)))


if __name__ == "__main__":
    sys.exit(main())
