#!/usr/bin/python3
"""The word list as a user drives it, on a real desktop (an X server with a window manager).

Usage: e2e_wordlist.py VYAZNOSLOV VZN DATA_FOLDER

Starts the program with the bundled dictionaries and a fresh configuration folder: the list is
closed at first; Ctrl+L opens it; typed letters select the first word that begins with them, Down
and Enter in the word field choose the next one; a search in the meanings and a click on what
it found choose a word; each choice shows its analysis. The list's state (open, its place) comes
back after a restart, Ctrl+F and Escape move the keyboard between the list's search box and
the word field, and a list closed through the window manager stays closed. The expected
words come from `vzn search`, which shares the engine. Every wait polls; nothing sleeps.
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_desktop as e2e  # noqa: E402  (the shared helpers; it reads the same arguments)

LIST_TITLE = "Список слов"
SEARCH_BOX = (120, 16)  # in the list window: the search box in its top row
FIRST_ROW = (60, 42)    # the list's first row, below that
# Letters typed here, each on a key of its own (see e2e_desktop.prepare_keyboard).
e2e.CYRILLIC_KEYS.update({"п": "Cyrillic_pe", "о": "Cyrillic_o", "в": "Cyrillic_ve", "ы": "Cyrillic_yeru",
                          "ь": "Cyrillic_softsign"})


def found(scope, text):
    out = subprocess.run([e2e.VZN, "search", scope, "--json", os.path.join(e2e.DATA, "charrus.vzn"), text],
                         capture_output=True, text=True).stdout
    return [item.split(" - ", 1)[0] for item in json.loads(out)]


def list_window():
    return (e2e.visible_windows(LIST_TITLE) or [None])[0]


def first_run(folder, config):
    program = e2e.Run(folder, config)
    try:
        e2e.click(program.window, e2e.WORD_FIELD)
        e2e.poll("the main window active", lambda: e2e.active_window() == program.window)
        e2e.expect("the list on a first start", list_window(), None)
        e2e.keys("ctrl+l")
        listing = e2e.poll("the list opens", list_window)

        # Typed letters: the words that begin so, the first selected; Down and Enter take the next.
        starting = [word for word in found("--words", "ра") if word.startswith("ра")]
        e2e.click(program.window, e2e.WORD_FIELD)
        e2e.type_text("ра")
        e2e.keys("Down", "Return")
        program.expect_analysis("a word chosen with the keyboard", e2e.lookup("charrus.vzn", starting[1], False))

        # A search in the meanings, and a click on the one word it finds.
        e2e.expect("what the search finds", found("--meanings", "поводырь"), ["вод"])
        e2e.click(listing, SEARCH_BOX)
        e2e.type_text("поводырь")
        e2e.poll("the list's window active", lambda: e2e.active_window() == listing)
        if os.environ.get("VYAZ_E2E_SHOT"):  # a picture of both windows, to look at
            subprocess.run(["import", "-window", "root", os.environ["VYAZ_E2E_SHOT"]], check=False)
        e2e.click(listing, FIRST_ROW)
        e2e.poll("the main window active again", lambda: e2e.active_window() == program.window)
        program.expect_analysis("a word chosen with a click", e2e.lookup("charrus.vzn", "вод", False))

        # Ctrl+F takes the keyboard to the search box, Escape back to the word field.
        e2e.keys("ctrl+f")
        e2e.poll("the list's window active by Ctrl+F", lambda: e2e.active_window() == listing)
        e2e.keys("Escape")
        e2e.poll("the main window active after Escape", lambda: e2e.active_window() == program.window)

        e2e.run("wmctrl", "-i", "-r", str(listing), "-e", "0,600,40,300,420")
        place = e2e.poll_geometry("the list moved", listing, lambda g: g[0] > 500)
        program.close()
    finally:
        program.kill()
    return place


def restarts(folder, config, place):
    program = e2e.Run(folder, config)
    try:
        listing = e2e.poll("the list open again", list_window)
        e2e.poll_equal("the list at its place again", lambda: e2e.outer_geometry(listing), place)
        e2e.run("wmctrl", "-i", "-c", str(listing))
        e2e.poll("the list closes", lambda: list_window() is None)
        e2e.expect("the program after the list closed", program.process.poll(), None)
        program.close()
    finally:
        program.kill()

    program = e2e.Run(folder, config)
    try:
        # Once the window answers, the start is over, the list's restoring included.
        e2e.click(program.window, e2e.WORD_FIELD)
        program.expect_analysis("the restored word", e2e.lookup("charrus.vzn", "вод", False))
        e2e.expect("the list closed at the last close", list_window(), None)
        program.close()
    finally:
        program.kill()


def scenarios(folder, config):
    e2e.prepare_keyboard()
    restarts(folder, config, first_run(folder, config))


def main():
    return e2e.run_in_scratch("vyaz-e2e-list-", scenarios)


if __name__ == "__main__":
    sys.exit(main())
