#!/usr/bin/python3
"""The program as a screen reader sees it, through AT-SPI.

  screen_reader_view.py PROGRAM VZN DICTIONARY_FOLDER

Starts PROGRAM in a scratch folder holding the three dictionaries, types a word into the word
field with the X keyboard, and reads through AT-SPI what Orca would read: the word field's text,
the result area's text (compared with what `VZN lookup` says the analysis is), and the name and
role of every control of the main window and the Authors window. Also checks that the digit hint
appears as a notification. Prints what a screen reader says for each control. Needs the X server,
D-Bus session and accessibility bus of scripts/with-desktop.sh --a11y.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 60.0  # generous: a loaded machine starts the program slowly; a pass costs no more
WORD = "alone"  # Latin: the English-words tab answers
DICTIONARY = "chareng.vzn"

# Roles a user acts on or reads: each must have a name.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_LINK,
    pyatspi.ROLE_IMAGE, pyatspi.ROLE_LABEL, pyatspi.ROLE_PANEL, pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG,
}

# What must be there, as (role name, accessible name).
MAIN_WINDOW = [
    ("frame", "Vyaznoslov v2.0"),
    ("page tab", "Перевод славянских слов"),
    ("page tab", "Перевод английских слов"),
    ("page tab", "Словарь пракорней"),
    ("panel", "Слово"),
    ("text", "Слово"),
    ("check box", "Добавлять к значению слова перевод состовляющих слогов"),
    ("push button", "Очистить поле"),
    ("panel", "Значение слова"),
    ("text", "Значение слова"),
    ("menu item", "Файл"),
    ("menu item", "Словарь русских слов"),
    ("menu item", "Словарь английских слов"),
    ("menu item", "Словарь пракорней"),
    ("menu item", "Выход"),
    ("menu item", "Окно"),
    ("menu item", "Поверх всех окон"),
    ("menu item", "Помощь"),
    ("menu item", "О программе"),
    ("menu item", "О разработчиках"),
]
# The keys a screen reader announces with a menu item.
KEY_BINDINGS = {
    "Файл": "Alt+Ф",
    "Окно": "Alt+О",
    "Помощь": "Alt+П",
    "Выход": "Ctrl+Q",
    "О программе": "F1",
}
ABOUT_WINDOW = [
    ("dialog", "О программе"),
    ("text", "О программе"),
]
AUTHORS_WINDOW = [
    ("dialog", "Авторы"),
    ("label", "Программу написал:"),
    ("label", "Идея и составление словаря:"),
    ("link", "vzn@example.org"),
    ("link", "slovo@example.org"),
    ("link", "Вязнослов"),
]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe):
    """Polls probe() until it returns something true; fails after TIMEOUT. Events that arrived
    meanwhile are delivered to their listeners."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            value = probe()
        except Exception:  # the tree changes under us while windows come and go
            value = None
        if value:
            return value
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def descendants(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find(root, role, name):
    for node in descendants(root):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def selected_tabs(window):
    return [node.name for node in descendants(window)
            if node.getRoleName() == "page tab" and node.getState().contains(pyatspi.STATE_SELECTED)]


def whole_text(node):
    text = node.queryText()
    return text.getText(0, -1)


def controls(root):
    """(role, name, description) of every control under root, root included."""
    found = [(root.getRoleName(), root.name, root.description)]
    for node in descendants(root):
        if node.getRole() in CONTROL_ROLES:
            found.append((node.getRoleName(), node.name, node.description))
    return found


def check_names(window_name, found, expected):
    nameless = [role for role, name, _ in found if not name.strip()]
    if nameless:
        fail(f"{window_name}: controls without a name: {nameless}")
    present = {(role, name) for role, name, _ in found}
    missing = [pair for pair in expected if pair not in present]
    if missing:
        fail(f"{window_name}: missing {missing}; found {sorted(present)}")


def type_keys(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def scratch_folder(prefix, dictionaries):
    """A new folder holding the three dictionaries, and an environment whose settings live in it."""
    scratch = tempfile.mkdtemp(prefix=prefix)
    for name in ("charrus.vzn", "chareng.vzn", "charroot.vzn"):
        shutil.copy(os.path.join(dictionaries, name), scratch)
    return scratch, dict(os.environ, XDG_CONFIG_HOME=os.path.join(scratch, "config"))


def main_window_of(process):
    """The program's application on the accessibility bus and its active main window."""
    desktop = pyatspi.Registry.getDesktop(0)
    application = wait_for("the program on the accessibility bus", lambda: next(
        (app for app in desktop if app is not None and app.get_process_id() == process.pid), None))
    main_window = wait_for("the main window", lambda: next(
        (w for w in application if w is not None and w.name == "Vyaznoslov v2.0" and showing(w)
         and w.getState().contains(pyatspi.STATE_ACTIVE)), None))
    return application, main_window


def stop(process, scratch):
    """Ends the program (killed if it does not end in time) and removes its folder."""
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
    shutil.rmtree(scratch, ignore_errors=True)


def main():
    if len(sys.argv) != 4:
        fail("usage: screen_reader_view.py PROGRAM VZN DICTIONARY_FOLDER")
    program, vzn, dictionaries = (os.path.abspath(argument) for argument in sys.argv[1:])
    scratch, environment = scratch_folder("vyaz-a11y-", dictionaries)
    items = json.loads(subprocess.run([vzn, "lookup", "--json", os.path.join(scratch, DICTIONARY), WORD],
                                      check=True, capture_output=True, text=True).stdout)
    if not items:
        fail(f"{WORD!r} is not in {DICTIONARY}; the test needs a word with a meaning")
    analysis = "".join(item + "\r\n" for item in items)

    process = subprocess.Popen([program], cwd=scratch, env=environment)
    try:
        application, main_window = main_window_of(process)

        word_field = wait_for("the word field", lambda: find(main_window, "text", "Слово"))
        result_area = wait_for("the result area", lambda: find(main_window, "text", "Значение слова"))

        # Which dictionary answers: the selected tab, the first one on a first start.
        if selected_tabs(main_window) != ["Перевод славянских слов"]:
            fail(f"selected tabs at start: {selected_tabs(main_window)}")
        announced = []
        listener = lambda event: announced.append((event.type, event.source.name, event.detail1))
        pyatspi.Registry.registerEventListener(listener, "object:state-changed:selected")

        # Type the word as a user does: focus in the field, keys through the X server.
        word_field.queryComponent().grabFocus()
        wait_for("the focus in the word field", lambda: word_field.getState().contains(pyatspi.STATE_FOCUSED))
        type_keys("type", "--delay", "30", WORD)
        wait_for(f"the word field to read {WORD!r}", lambda: whole_text(word_field) == WORD)
        wait_for("the analysis in the result area", lambda: whole_text(result_area) == analysis)

        # The Latin word turned the tab, and a screen reader heard of it.
        wait_for("the English tab selected", lambda: selected_tabs(main_window) == ["Перевод английских слов"])
        wait_for("the tab change announced", lambda: (
            "object:state-changed:selected", "Перевод английских слов", 1) in announced)
        pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:selected")

        # Read as a screen reader moves: by line and by character, and the count.
        text = result_area.queryText()
        if text.characterCount != len(analysis.encode("utf-16-le")) // 2:
            fail(f"character count {text.characterCount}, expected {len(analysis)}")
        first_line, start, end = text.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
        if (first_line, start) != (items[0] + "\r\n", 0):
            fail(f"first line read as {first_line!r} at {start}")
        if result_area.getState().contains(pyatspi.STATE_EDITABLE):
            fail("the result area claims to be editable")

        main_controls = controls(main_window)
        check_names("main window", main_controls, MAIN_WINDOW)
        for name, keys in KEY_BINDINGS.items():
            action = find(main_window, "menu item", name).queryAction()
            bindings = [action.getKeyBinding(i) for i in range(action.nActions)]
            if keys not in bindings:
                fail(f"menu item {name!r} announces {bindings}, not {keys!r}")

        # A digit is refused with a balloon that a screen reader announces.
        type_keys("type", "7")
        wait_for("the digit hint as a notification", lambda: any(
            w is not None and w.getRoleName() == "notification" and w.name == "Вводить цыфры бесполезно"
            for w in application))

        # F1 opens the About window; its scrolling text is read whole.
        word_field.queryComponent().grabFocus()
        type_keys("key", "F1")
        about = wait_for("the About window", lambda: next(
            (w for w in application if w is not None and w.name == "О программе" and showing(w)), None))
        about_controls = controls(about)
        check_names("About window", about_controls, ABOUT_WINDOW)
        about_text = whole_text(find(about, "text", "О программе"))
        if not about_text.startswith('Программа "Вязнослов" 2.0.'):
            fail(f"the About text reads {about_text[:60]!r}")
        about.queryComponent().grabFocus()
        type_keys("key", "alt+F4")
        wait_for("the main window back", lambda: main_window.getState().contains(pyatspi.STATE_ENABLED)
                 and not showing(about))

        # The Authors window, opened from the menu as a screen reader user does.
        menu_item = find(main_window, "menu item", "О разработчиках")
        menu_item.queryAction().doAction(0)
        authors = wait_for("the Authors window", lambda: next(
            (w for w in application if w is not None and w.name == "Авторы" and showing(w)), None))
        authors_controls = controls(authors)
        check_names("Authors window", authors_controls, AUTHORS_WINDOW)
        for node in descendants(authors):
            if node.getRoleName() == "link":
                action = node.queryAction()
                names = [action.getName(i) for i in range(action.nActions)]
                if "Press" not in names and "press" not in names:
                    fail(f"link {node.name!r} cannot be pressed: {names}")

        print("What a screen reader says for each control (role, name, description, keys):")
        for role, name, description in main_controls + about_controls + authors_controls:
            keys = KEY_BINDINGS.get(name) if role == "menu item" else None
            print(f"  {role}: {name}" + (f" ({description})" if description else "") + (f" [{keys}]" if keys else ""))
    finally:
        stop(process, scratch)


if __name__ == "__main__":
    main()
