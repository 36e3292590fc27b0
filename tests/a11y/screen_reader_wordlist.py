#!/usr/bin/python3
"""The word list as a screen reader sees it, through AT-SPI.

  screen_reader_wordlist.py PROGRAM VZN DICTIONARY_FOLDER

Starts PROGRAM in a scratch folder holding the three dictionaries, opens the word list with
Ctrl+L, and reads through AT-SPI the names of its controls and its items; types a Latin word
start into the word field and reads which item is selected (the first English word that begins
so, as `VZN search` finds it). Needs scripts/with-desktop.sh --a11y.
"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen_reader_view as reader  # noqa: E402  (the shared helpers)

pyatspi = reader.pyatspi
LIST_WINDOW = [
    ("text", "Искать в словаре"),
    ("push button", "Очистить поиск"),
    ("label", "Итог поиска"),
]


def main():
    if len(sys.argv) != 4:
        reader.fail("usage: screen_reader_wordlist.py PROGRAM VZN DICTIONARY_FOLDER")
    program, vzn, dictionaries = (os.path.abspath(argument) for argument in sys.argv[1:])
    scratch, environment = reader.scratch_folder("vyaz-a11y-list-", dictionaries)
    found = json.loads(subprocess.run([vzn, "search", "--words", "--json", os.path.join(scratch, "chareng.vzn"), "b"],
                                      capture_output=True, text=True).stdout)
    first_b = next(item.split(" - ", 1)[0] for item in found if item.startswith("b"))

    process = subprocess.Popen([program], cwd=scratch, env=environment)
    try:
        application, main_window = reader.main_window_of(process)
        word_field = reader.wait_for("the word field", lambda: reader.find(main_window, "text", "Слово"))
        word_field.queryComponent().grabFocus()
        reader.wait_for("the focus in the word field",
                        lambda: word_field.getState().contains(pyatspi.STATE_FOCUSED))
        reader.type_keys("key", "ctrl+l")
        window = reader.wait_for("the word list's window", lambda: next(
            (w for w in application if w is not None and w.name == "Список слов" and reader.showing(w)), None))
        reader.check_names("word list", reader.controls(window), LIST_WINDOW)

        # Qt reads a combo box by the choice it shows.
        reader.wait_for("the scope's choice", lambda: reader.find(window, "combo box", "в значениях"))
        words = reader.wait_for("the list's name", lambda: reader.find(window, "list", "Слова словаря"))
        reader.type_keys("type", "--delay", "30", "b")

        def selected():
            for index in range(min(words.childCount, 50)):
                item = words.getChildAtIndex(index)
                if item is not None and item.getState().contains(pyatspi.STATE_SELECTED):
                    return item.name
            return None

        reader.wait_for(f"{first_b!r} selected in the list", lambda: selected() == first_b)
        names = [words.getChildAtIndex(i).name for i in range(min(words.childCount, 5))]
        if not names or not all(name.startswith("b") for name in names):
            reader.fail(f"the list's items read {names!r}")
        print(f"word list: every control named; items read {names!r}, {first_b!r} selected")
    finally:
        reader.stop(process, scratch)
    print("PASS")


if __name__ == "__main__":
    main()
