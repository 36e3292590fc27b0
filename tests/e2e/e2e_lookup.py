#!/usr/bin/python3
"""Looking a word up from anywhere, with the built program on a real desktop.

Usage: e2e_lookup.py VYAZNOSLOV VZN DATA_FOLDER

The command line's answers (--help, --version, a wrong word); a second start with a word hands it
to the running window and ends with 0, leaving one main window, and brings that window to the
front past a second one that a start without a word opened; after the first instance is killed
(its socket left behind) a start with a word still comes up with that word; a word copied in
another program (xclip) is looked up only while the clipboard item is ticked, and what the
program copies itself is not; Alt+Left goes back to the previous word and the mouse's forward
button forward again; Ctrl+Plus on the result area makes its text larger (measured in a
screenshot); with its item ticked, a word selected in another program is looked up. What the
window shows is read through the clipboard and compared with `vzn lookup`. Every wait polls;
nothing sleeps for a guessed time.
"""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_desktop as desktop  # noqa: E402  (shares the argument list: PROGRAM VZN DATA)
from e2e_desktop import Failure, click, expect, keys, lookup, lines, poll, poll_equal, run  # noqa: E402

PROGRAM = desktop.PROGRAM
TITLE = desktop.TITLE
# «Переводить из буфера обмена» in "Окно"; the selection's item follows it.
CLIPBOARD_ITEM = ["Right"] + ["Down"] * 5
# A point well inside the result area, below a menu bar of any usual height.
RESULT_AREA = (150, 200)


class Start(desktop.Run):
    """One start of the program with arguments, up to its main window on the screen."""

    def __init__(self, folder, config, *args):
        super().__init__(folder, config, args=args)

    def result(self):
        """The result area's text, copied as a user copies it."""
        click(self.window, RESULT_AREA)
        keys("ctrl+a", "ctrl+c")
        return lines(desktop.clipboard())

    def expect_result(self, what, wanted):
        poll_equal(what, self.result, lines(wanted))


def second_start(folder, config, *args):
    """A start that is expected to end on its own; its exit status and standard error."""
    env = dict(os.environ, XDG_CONFIG_HOME=config)
    env.pop("QT_QPA_PLATFORM", None)
    done = subprocess.run([PROGRAM, *args], cwd=folder, env=env, capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


def copy_elsewhere(text, selection="clipboard"):
    """Puts text on the clipboard (or selects it) from another program; xclip stays to serve it."""
    copier = subprocess.Popen(["xclip", "-selection", selection], stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    copier.communicate(text.encode(), timeout=30)


def command_line(folder, config):
    status, out, _ = second_start(folder, config, "--help")
    expect("--help status", status, 0)
    if "Usage: vyaznoslov [WORD]" not in out:
        raise Failure(f"--help: {out!r}")
    status, out, _ = second_start(folder, config, "--version")
    expect("--version status", status, 0)
    if not out.startswith("vyaznoslov 2."):
        raise Failure(f"--version: {out!r}")
    for what, argument, message in [("invalid UTF-8", b"\xd0\x76\xff", "not valid UTF-8"),
                                    ("too long", ("ж" * 1001).encode(), "longer than 1000")]:
        status, _, err = second_start(folder, config, argument)
        expect(f"{what}: status", status, 2)
        if message not in err:
            raise Failure(f"{what}: standard error {err!r}")
    expect("no window after the command line's answers", desktop.visible_windows(TITLE), [])


def ink(window):
    """Dark pixels in the lower part of the window, where the result area's text is."""
    data = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                          capture_output=True, check=True).stdout
    fields, position = [], 0
    while len(fields) < 4:  # P6, width, height, maximum, separated by white space
        while data[position:position + 1].isspace():
            position += 1
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:]
    dark = 0
    for y in range(height * 45 // 100, height - 20):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(20, width - 20):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            if r + g + b < 240:
                dark += 1
    return dark


def hand_over_and_lookups(folder, config):
    first = Start(folder, config)
    try:
        # A second start with a word: handed over, ends with 0, one main window.
        status, _, err = second_start(folder, config, "Вода")
        expect(f"second start's status ({err.strip()})", status, 0)
        first.expect_result("analysis of the handed-over word", lookup("charrus.vzn", "вода", False))
        expect("main windows after the hand-over", desktop.visible_windows(TITLE), [first.window])

        # A second start without a word opens a second window, as always; a word handed over
        # then brings the first window to the front and activates it.
        other = subprocess.Popen([PROGRAM], cwd=folder, env=first.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        try:
            second_window = poll("a second main window", lambda: next(
                (w for w in desktop.visible_windows(TITLE) if w != first.window), None))
            poll("the second window active", lambda: desktop.active_window() == second_window)
            status, _, err = second_start(folder, config, "мир")
            expect(f"third start's status ({err.strip()})", status, 0)
            poll("the first window active again", lambda: desktop.active_window() == first.window)
            first.expect_result("analysis of the word handed over past the second window",
                                lookup("charrus.vzn", "мир", False))
            run("wmctrl", "-i", "-c", str(second_window))
            poll("the second window's program ends", lambda: other.poll() is not None)
        finally:
            if other.poll() is None:
                other.kill()
                other.wait()
        expect("main windows after the second one closed", desktop.visible_windows(TITLE), [first.window])
        first.expect_result("the first window unchanged", lookup("charrus.vzn", "мир", False))
        status, _, err = second_start(folder, config, "вода")
        expect(f"fourth start's status ({err.strip()})", status, 0)
        first.expect_result("analysis of the handed-over word", lookup("charrus.vzn", "вода", False))

        # The clipboard item off: a word copied elsewhere changes nothing.
        copy_elsewhere("огонь")
        first.expect_result("analysis with the clipboard item off", lookup("charrus.vzn", "вода", False))

        # On ("Окно": the stay-on-top item, the skins, the word list's two items, the word map,
        # then the clipboard's item).
        desktop.choose_menu_item(first.window, CLIPBOARD_ITEM)
        copy_elsewhere("  Свет, ")
        first.expect_result("analysis of the copied word", lookup("charrus.vzn", "свет", False))
        # A word the program copies itself is not looked up: "то" from the result's first line.
        click(first.window, RESULT_AREA)
        keys("ctrl+Home", *["Right"] * 7, "shift+Right", "shift+Right", "ctrl+c")
        poll_equal("the program's own copy", desktop.clipboard, "то")
        first.expect_result("analysis after the program's own copy", lookup("charrus.vzn", "свет", False))

        # Back to the word before.
        click(first.window, RESULT_AREA)
        keys("alt+Left")
        first.expect_result("analysis after Alt+Left", lookup("charrus.vzn", "вода", False))
        # Forward again with the mouse's forward button (X button 9) over the window.
        run("xdotool", "mousemove", "--window", str(first.window), *map(str, RESULT_AREA), "click", "9")
        first.expect_result("analysis after the forward button", lookup("charrus.vzn", "свет", False))

        # Larger text in the result area.
        click(first.window, RESULT_AREA)
        before = ink(first.window)
        keys("ctrl+plus", "ctrl+plus", "ctrl+plus")
        poll("the result's text larger", lambda: ink(first.window) > before * 1.4)

        # Text selected in another program, once the selection's item is ticked too.
        desktop.choose_menu_item(first.window, CLIPBOARD_ITEM + ["Down"])
        copy_elsewhere("мир", "primary")
        first.expect_result("analysis of the selected word", lookup("charrus.vzn", "мир", False))
        first.close()
    finally:
        first.kill()


def stale_socket(folder, config):
    first = Start(folder, config)
    try:
        first.process.send_signal(signal.SIGKILL)
        first.process.wait()
        poll("the killed window gone", lambda: not desktop.visible_windows(TITLE))
    finally:
        first.kill()
    again = Start(folder, config, "мир")
    try:
        again.expect_result("analysis of the word after a crash", lookup("charrus.vzn", "мир", False))
        expect("main windows after a crash", desktop.visible_windows(TITLE), [again.window])
        again.close()
    finally:
        again.kill()


def scenarios(folder, config):
    command_line(folder, config)
    hand_over_and_lookups(folder, config)
    stale_socket(folder, config)


def main():
    return desktop.run_in_scratch("vyaz-e2e-lookup-", scenarios)


if __name__ == "__main__":
    sys.exit(main())
