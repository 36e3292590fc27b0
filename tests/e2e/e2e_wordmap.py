#!/usr/bin/python3
"""The word map as a user turns it on and uses it, on a real desktop.

Usage: e2e_wordmap.py VYAZNOSLOV VZN DATA_FOLDER

Turns «Карта слова» on from the window menu, types a word with the pieces box ticked, and finds
the map's bars on a screenshot of the window, below the word field; clicks a bar and reads the
result area's selection through the clipboard; restarts the program and finds the bars again.
Every wait polls for what it needs; nothing sleeps for a guessed time.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_desktop as desktop  # noqa: E402  (the shared helpers of the main end-to-end test)
from e2e_desktop import Failure, Run, click, expect, keys, lookup, poll, type_text  # noqa: E402

WORD = "motherland"
# The skin at a first start, Calcium: the colour of a piece's bar and of the marked one.
BAR = (0x9c, 0xc0, 0xe6)
MARKED = (0x3b, 0x7c, 0xc0)
# "Окно" is the second menu: its items "Поверх всех окон", "Доступные скины", «Список слов»,
# «Найти в словаре», «Карта слова».
WORD_MAP_ITEM = ["Right"] + ["Down"] * 4


def screenshot(window):
    """The window's client area as (width, height, rows of RGB bytes)."""
    data = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], capture_output=True, timeout=30).stdout
    if not data.startswith(b"P6"):
        return None
    fields = []
    at = 2
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(int(data[start:at]))
    at += 1
    width, height, maxval = fields
    if maxval != 255:
        return None
    pixels = data[at:]
    return width, height, [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]


def pixels_of(shot, colour):
    """Every point of the screenshot that has exactly this colour."""
    width, height, rows = shot
    wanted = bytes(colour)
    found = []
    for y, row in enumerate(rows):
        at = row.find(wanted)
        while at >= 0:
            if at % 3 == 0:
                found.append((at // 3, y))
            at = row.find(wanted, at + 1)
    return found


def bars_on_screen(window, colour=BAR):
    """Points of bars below the word field (the word group box ends 94 pixels below the menu)."""
    shot = screenshot(window)
    if shot is None:
        return None
    points = [p for p in pixels_of(shot, colour) if p[1] > desktop.WORD_FIELD[1]]
    return points or None


def a_bar(points):
    """The middle of the first bar's first row of pixels."""
    x0, y0 = points[0]
    run = [x for x, y in points if y == y0]
    end = x0
    while end + 1 in run:
        end += 1
    return ((x0 + end) // 2, y0 + 1)


def keep_screen(name):
    """The whole screen, kept in the working folder to look at after a failure."""
    subprocess.run(["import", "-window", "root", name], capture_output=True, timeout=30)


def first_run(folder, config):
    program = Run(folder, config)
    try:
        click(program.window, desktop.WORD_FIELD)
        click(program.window, desktop.CHECK_BOX)
        click(program.window, desktop.WORD_FIELD)
        type_text(WORD)
        expected = lookup("chareng.vzn", WORD, True)
        program.expect_analysis("the analysis with the map off", expected)
        expect("bars with the map off", bars_on_screen(program.window), None)

        desktop.choose_menu_item(program.window, WORD_MAP_ITEM)
        bars = poll("bars below the word", lambda: bars_on_screen(program.window))
        program.expect_analysis("the analysis with the map on", expected)

        # A click on a bar selects its line in the result area; Tab goes from the map there.
        click(program.window, a_bar(bars))
        poll("the clicked bar marked", lambda: bars_on_screen(program.window, MARKED))
        keys("Tab", "ctrl+c")
        # The lines of the word's pieces (the word's own line, when it has one, has a bar of
        # another colour).
        items = [item for item in expected.split("\r\n") if item and not item.startswith(WORD + " - ")]
        selected = poll("a line selected", lambda: (desktop.clipboard() or "").replace("\n", "\r\n") or None)
        if selected not in items:
            raise Failure(f"the selection after a click on a bar: {selected!r} is none of {items!r}")
        if selected.split(" - ")[0] not in WORD:
            raise Failure(f"the selected line is no piece of {WORD}: {selected!r}")
        program.close()
    except Failure:
        keep_screen("e2e_wordmap-failure.png")
        raise
    finally:
        program.kill()


def restart(folder, config):
    program = Run(folder, config)
    try:
        # The restored word is drawn at once: the map is still on.
        poll("bars after a restart", lambda: bars_on_screen(program.window))
        program.close()
    except Failure:
        keep_screen("e2e_wordmap-failure.png")
        raise
    finally:
        program.kill()


def scenarios(folder, config):
    first_run(folder, config)
    restart(folder, config)


def main():
    return desktop.run_in_scratch("vyaz-e2e-map-", scenarios, " (the screen: e2e_wordmap-failure.png)")


if __name__ == "__main__":
    sys.exit(main())
