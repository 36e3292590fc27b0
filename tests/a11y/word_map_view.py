#!/usr/bin/python3
"""The word map as a screen reader sees it, through AT-SPI.

  word_map_view.py PROGRAM VZN DICTIONARY_FOLDER

Starts PROGRAM in a scratch folder holding the three dictionaries, turns «Карта слова» on and
ticks the pieces box through their accessible actions, types a word with the X keyboard, and
reads the map: a named list whose items are the bars in reading order, each named by its piece
and described by its meaning, as `VZN lookup --pieces` gives them. Needs the X server, D-Bus
session and accessibility bus of scripts/with-desktop.sh --a11y.
"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen_reader_view import (descendants, fail, find, main_window_of, scratch_folder, showing, stop,  # noqa: E402
                                type_keys, wait_for, whole_text)

import pyatspi  # noqa: E402

WORD = "motherland"  # Latin: the English-words tab answers
DICTIONARY = "chareng.vzn"
MAP_NAME = "Карта слова"


def find_any_role(root, name, roles):
    for node in descendants(root):
        if node.getRoleName() in roles and node.name == name:
            return node
    return None


def bars(word_map):
    """(name, description) of every bar, in the order the map gives them."""
    return [(child.name, child.description)
            for child in (word_map.getChildAtIndex(i) for i in range(word_map.childCount)) if child is not None]


def main():
    if len(sys.argv) != 4:
        fail("usage: word_map_view.py PROGRAM VZN DICTIONARY_FOLDER")
    program, vzn, dictionaries = (os.path.abspath(argument) for argument in sys.argv[1:])
    scratch, environment = scratch_folder("vyaz-a11y-map-", dictionaries)
    items = json.loads(subprocess.run([vzn, "lookup", "--json", "--pieces", os.path.join(scratch, DICTIONARY), WORD],
                                      check=True, capture_output=True, text=True).stdout)
    expected = [tuple(item.split(" - ", 1)) for item in items]
    if len(expected) < 2:
        fail(f"{WORD!r} has too few known pieces in {DICTIONARY}")

    process = subprocess.Popen([program], cwd=scratch, env=environment)
    try:
        _, main_window = main_window_of(process)

        if find(main_window, "list", MAP_NAME) is not None and showing(find(main_window, "list", MAP_NAME)):
            fail("the word map shows on a first start")
        item = wait_for("the menu item «Карта слова»",
                        lambda: find_any_role(main_window, MAP_NAME, {"menu item", "check menu item"}))
        item.queryAction().doAction(0)
        word_map = wait_for("the word map", lambda: next(
            (node for node in descendants(main_window)
             if node.getRoleName() == "list" and node.name == MAP_NAME and showing(node)), None))

        check_box = find(main_window, "check box", "Добавлять к значению слова перевод состовляющих слогов")
        check_box.queryAction().doAction(0)
        wait_for("the pieces box ticked", lambda: check_box.getState().contains(pyatspi.STATE_CHECKED))
        word_field = wait_for("the word field", lambda: find(main_window, "text", "Слово"))
        word_field.queryComponent().grabFocus()
        wait_for("the focus in the word field", lambda: word_field.getState().contains(pyatspi.STATE_FOCUSED))
        type_keys("type", "--delay", "30", WORD)
        wait_for(f"the word field to read {WORD!r}", lambda: whole_text(word_field) == WORD)

        seen = []

        def read_bars():
            seen[:] = bars(word_map)
            return seen == expected

        try:
            wait_for("the bars read as the analysis", read_bars)
        except SystemExit:
            fail(f"the bars read {seen!r}, expected {expected!r}")
        if word_map.description != WORD:
            fail(f"the map describes itself as {word_map.description!r}")
        first = word_map.getChildAtIndex(0)
        if first.getRoleName() != "list item":
            fail(f"a bar reads as a {first.getRoleName()!r}")

        print(f"The word map of {WORD!r} as a screen reader reads it:")
        for name, description in seen:
            print(f"  list item: {name} ({description[:50]})")
    finally:
        stop(process, scratch)


if __name__ == "__main__":
    main()
