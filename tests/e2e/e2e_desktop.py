#!/usr/bin/python3
"""The built program as a user runs it, on a real desktop (an X server with a window manager).

Usage: e2e_desktop.py VYAZNOSLOV VZN DATA_FOLDER

Starts the program as its own process in a fresh working folder holding the bundled
dictionaries, with a fresh configuration folder; types Cyrillic and Latin words, clicks, chooses
menu items, and closes it the way the title bar's close button does (the window manager's close
request). Checks what the user sees (the analysis, read through the clipboard; stay-on-top as the
window manager knows it; the window's frame on the screen) and what the settings file holds,
over several restarts. The expected analyses come from `vzn lookup`, which shares the engine.

Every wait polls for what it needs; nothing sleeps for a guessed time.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM, VZN, DATA = (os.path.abspath(arg) for arg in sys.argv[1:4])
TITLE = "Vyaznoslov v2.0"
ABOUT_TITLE = "О программе"
RESTARTS = 5
# Client-area points, below a menu bar of any usual height (13 to 34 pixels): the word field
# (group box at 15,31, field at 7,15 in it, 21 high), the check box (7,38 in the group box,
# 19 high) and the first menu of the menu bar.
WORD_FIELD = (100, 80)
CHECK_BOX = (29, 102)
FIRST_MENU = (20, 8)


class Failure(Exception):
    pass


def run(*args, stdin=None):
    done = subprocess.run(args, input=stdin, capture_output=True, text=True, timeout=30)
    return done.stdout if done.returncode == 0 else None


def poll(what, probe, timeout=20.0):
    """Calls probe until it returns something other than None or False; that is the result."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        last = probe()
        if last is not None and last is not False:
            return last
        time.sleep(0.02)
    raise Failure(f"{what}: not within {timeout:.0f} s (last seen: {last!r})")


def poll_equal(what, probe, wanted, timeout=20.0):
    """Polls until probe returns wanted; a failure names what was last seen."""
    seen = []

    def check():
        seen[:] = [probe()]
        return seen[0] == wanted or None

    try:
        poll(what, check, timeout)
    except Failure:
        raise Failure(f"{what}: expected {wanted!r}, last seen {seen[0] if seen else None!r}") from None


def expect(what, seen, wanted):
    if seen != wanted:
        raise Failure(f"{what}: expected {wanted!r}, seen {seen!r}")


# --- the X server, through the usual tools ---

def visible_windows(title):
    out = run("xdotool", "search", "--onlyvisible", "--name", "^" + title.replace(".", r"\.") + "$")
    return [int(w) for w in out.split()] if out else []


def frame_extents(window):
    """left, right, top, bottom, once the window manager has framed the window."""
    out = run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
    if not out or "=" not in out:
        return None
    return tuple(int(v) for v in out.split("=", 1)[1].split(","))


def outer_geometry(window):
    """left, top, width, height of the window with its frame, in screen pixels."""
    extents = frame_extents(window)
    out = run("xwininfo", "-id", str(window))
    if not extents or not out:
        return None
    info = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        info[key] = value.strip()
    left, right, top, bottom = extents
    return (int(info["Absolute upper-left X"]) - left, int(info["Absolute upper-left Y"]) - top,
            int(info["Width"]) + left + right, int(info["Height"]) + top + bottom)


def poll_geometry(what, window, accept):
    """Polls the window's outer geometry until accept() takes it; a failure names the last seen."""
    seen = [None]

    def probe():
        seen[0] = outer_geometry(window)
        return seen[0] if seen[0] and accept(seen[0]) else None

    try:
        return poll(what, probe)
    except Failure:
        raise Failure(f"{what}: last seen {seen[0]}") from None


def window_states(window):
    out = run("xprop", "-id", str(window), "_NET_WM_STATE") or ""
    return set(s.strip() for s in out.split("=", 1)[-1].split(",")) if "=" in out else set()


def click(window, point):
    run("xdotool", "mousemove", "--window", str(window), str(point[0]), str(point[1]), "click", "1")


def keys(*names):
    run("xdotool", "key", "--delay", "30", *names)


# The Cyrillic letters the test types, by their key names. A letter missing from the keyboard
# map is typed by xdotool through a key it remaps for a moment, and a program that reads the
# map a moment late sees another letter or none; so the letters get keys of their own first.
CYRILLIC_KEYS = {"р": "Cyrillic_er", "а": "Cyrillic_a", "д": "Cyrillic_de", "о": "Cyrillic_o", "к": "Cyrillic_ka"}


def prepare_keyboard():
    free = [line.split()[1] for line in (run("xmodmap", "-pke") or "").splitlines()
            if line.startswith("keycode") and line.split("=")[1].strip() == ""
            and int(line.split()[1]) > 8]
    if len(free) < len(CYRILLIC_KEYS):
        raise Failure("no free key codes for the Cyrillic letters")
    for keycode, name in zip(free, CYRILLIC_KEYS.values()):
        run("xmodmap", "-e", f"keycode {keycode} = {name} {name[:9]}{name[9:].upper()}")


def type_text(text):
    run("xdotool", "type", "--delay", "30", text)


def choose_menu_item(window, steps):
    """Opens the first menu by a click and walks to an item with the arrow keys."""
    click(window, FIRST_MENU)
    poll("a menu opens", lambda: visible_popup())
    keys(*steps, "Return")
    poll("the menu closes", lambda: not visible_popup())


def visible_popup():
    """Whether one of the program's menus is open."""
    out = run("xdotool", "search", "--onlyvisible", "--class", "vyaznoslov") or ""
    for window in out.split():
        kind = run("xprop", "-id", window, "_NET_WM_WINDOW_TYPE") or ""
        if "_NET_WM_WINDOW_TYPE_POPUP_MENU" in kind or "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU" in kind:
            return True
    return False


def active_window():
    out = run("xdotool", "getactivewindow")
    return int(out) if out else None


def clipboard():
    return run("xclip", "-o", "-selection", "clipboard")


# --- the program ---

def lookup(dictionary, word, pieces):
    args = [VZN, "lookup", "--json"] + (["--pieces"] if pieces else []) + [os.path.join(DATA, dictionary), word]
    items = json.loads(subprocess.run(args, capture_output=True, text=True, check=True).stdout)
    return "".join(item + "\r\n" for item in items)


def lines(text):
    return text.replace("\r\n", "\n") if text is not None else None


def read_settings(config):
    """The ten values of the settings file: strings as str, double words as signed ints."""
    path = os.path.join(config, "Vyaznoslov_v2.0", "settings.reg")
    with open(path, "rb") as f:
        raw = f.read()
    text = raw[2:].decode("utf-16-le") if raw.startswith(b"\xff\xfe") else raw.decode("utf-8")
    values = {}
    for line in text.splitlines():
        if not line.startswith('"'):
            continue
        name, _, data = line[1:].partition('"=')
        if data.startswith("dword:"):
            number = int(data[6:], 16)
            values[name] = number - (1 << 32) if number >= 1 << 31 else number
        else:
            values[name] = data[1:-1].replace('\\"', '"').replace("\\\\", "\\")
    return values


def bounds_of(values):
    return (values["Form1-Left"], values["Form1-Top"], values["Form1-Width"], values["Form1-Height"])


class Run:
    """One start of the program, up to its main window on the screen."""

    def __init__(self, folder, config, answer_error=False, args=()):
        self.env = dict(os.environ, XDG_CONFIG_HOME=config)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([PROGRAM, *args], cwd=folder, env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=self.errors)
        if answer_error:
            # The central error box comes before any window; confirm it as a user does.
            box = poll("the error box", lambda: (visible_windows("vyaznoslov") or [None])[0])
            poll("the error box active", lambda: active_window() == box)
            keys("Return")
        self.window = poll("the main window", lambda: (visible_windows(TITLE) or [None])[0])
        poll("the window's frame", lambda: frame_extents(self.window))

    def expect_analysis(self, what, wanted):
        """What the result area shows, copied to the clipboard as a user would: from the word
        field one step back in the tab order, and forward into the word field again."""
        keys("shift+Tab", "ctrl+a", "ctrl+c", "Tab")
        poll_equal(what, lambda: lines(clipboard()), lines(wanted))

    def close(self):
        """The window manager's close request, as the title bar's close button sends it."""
        run("wmctrl", "-i", "-c", str(self.window))
        poll("the program ends", lambda: self.process.poll() is not None)
        if self.process.returncode != 0:
            self.errors.seek(0)
            raise Failure(f"exit code {self.process.returncode}: {self.errors.read().decode(errors='replace')}")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def first_run(folder, config):
    program = Run(folder, config)
    try:
        # A fresh user: the design place, a frame at least 430 x 320, not on top.
        poll_geometry("the window at the design place, at least 430 x 320 with its frame", program.window,
                      lambda g: g[:2] == (0, 0) and g[2] >= 430 and g[3] >= 320)
        expect("stay on top at start", "_NET_WM_STATE_ABOVE" in window_states(program.window), False)

        # A Cyrillic word on the first tab; a capital letter is lower-cased.
        click(program.window, WORD_FIELD)
        type_text("Рад")
        program.expect_analysis("analysis of a Cyrillic word", lookup("charrus.vzn", "рад", False))
        click(program.window, CHECK_BOX)
        click(program.window, WORD_FIELD)
        program.expect_analysis("analysis with the pieces", lookup("charrus.vzn", "рад", True))

        # A Latin word: the first click selects the word, typing replaces it, the tab follows.
        click(program.window, WORD_FIELD)
        type_text("Deed")
        choose_menu_item(program.window, ["Right"])  # "Окно", "Поверх всех окон"
        poll("stay on top", lambda: "_NET_WM_STATE_ABOVE" in window_states(program.window))

        # "О программе" takes the main window out of use: its close request does nothing, and
        # when the information window goes, typing goes on in the word field without a click.
        choose_menu_item(program.window, ["Right", "Right"])  # "Помощь", "О программе"
        about = poll("the About window", lambda: (visible_windows(ABOUT_TITLE) or [None])[0])
        run("wmctrl", "-i", "-c", str(program.window))
        run("wmctrl", "-i", "-c", str(about))
        poll("the About window closes", lambda: not visible_windows(ABOUT_TITLE))
        expect("main window after its close request while disabled", visible_windows(TITLE), [program.window])
        expect("program after its close request while disabled", program.process.poll(), None)
        poll("the main window active again", lambda: active_window() == program.window)
        type_text("s")
        program.expect_analysis("analysis after the About window", lookup("chareng.vzn", "deeds", True))

        # Another skin from the window menu's skin list.
        choose_menu_item(program.window, ["Right", "Down", "Right", "Down"])

        # Somewhere else on the screen, another size.
        run("wmctrl", "-i", "-r", str(program.window), "-e", "0,137,91,520,410")
        moved = poll_geometry("the window moved and resized", program.window, lambda g: g[0] > 50 and g[2] > 500)
        program.close()
    finally:
        program.kill()

    values = read_settings(config)
    expect("saved word", values["sEdit1"], "deeds")
    expect("saved tab", values["sPageControl1"], 1)
    expect("saved check box", values["Form1-sCheckBox1-Checked"], 1)
    expect("saved stay-on-top mark", values["AllOnTop"], 1)
    expect("saved window style", values["Form1-FormStyle"], 3)
    if values["sSkinManager1"] in ("", "Calcium (внутренний)"):
        raise Failure(f"the chosen skin was not saved: {values['sSkinManager1']!r}")
    expect("saved bounds", bounds_of(values), moved)
    return values


def restarts(folder, config, saved):
    for restart in range(1, RESTARTS + 1):
        program = Run(folder, config)
        try:
            poll_equal(f"restart {restart}: outer bounds", lambda: outer_geometry(program.window), bounds_of(saved))
            expect(f"restart {restart}: stay on top", "_NET_WM_STATE_ABOVE" in window_states(program.window), True)
            if restart == 1:
                click(program.window, WORD_FIELD)
                program.expect_analysis("restored analysis", lookup("chareng.vzn", "deeds", True))
            program.close()
        finally:
            program.kill()
        expect(f"restart {restart}: settings saved", read_settings(config), saved)


def wrong_type(folder, config):
    """Settings that meet a wrong type keep the window's design, its place 0,0 included."""
    path = os.path.join(config, "Vyaznoslov_v2.0", "settings.reg")
    text = ("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0]\r\n"
            "\"Form1-Left\"=dword:00000200\r\n\"Form1-Top\"=dword:00000100\r\n\"sPageControl1\"=\"12\"\r\n")
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    program = Run(folder, config, answer_error=True)
    try:
        poll_geometry("the window at the design place 0,0", program.window, lambda g: g[:2] == (0, 0))
        program.close()
    finally:
        program.kill()


def word_field_text(program, what, wanted):
    """What the word field holds, copied as a user would; the caret goes back to the end."""
    keys("ctrl+a", "ctrl+c", "End")
    poll_equal(what, lambda: clipboard(), wanted)


def undo_after(folder, config, information_window):
    """Types a word, replaces it, and undoes once: what the field holds then, as saved at close."""
    settings = os.path.join(config, "Vyaznoslov_v2.0", "settings.reg")
    if os.path.exists(settings):
        os.remove(settings)  # a fresh user: an empty word
    program = Run(folder, config)
    try:
        click(program.window, WORD_FIELD)
        if information_window:
            keys("F1")
            about = poll("the About window", lambda: (visible_windows(ABOUT_TITLE) or [None])[0])
            run("wmctrl", "-i", "-c", str(about))
            poll("the About window closes", lambda: not visible_windows(ABOUT_TITLE))
            poll("the main window active again", lambda: active_window() == program.window)
        type_text("о")
        click(program.window, WORD_FIELD)
        keys("ctrl+a", "BackSpace")
        type_text("ко")
        keys("ctrl+z")
        program.close()
    finally:
        program.kill()
    return read_settings(config)["sEdit1"]


def keyboard(folder, config):
    """Undo after an information window, keys with Alt, the clear-field button from the keyboard,
    Esc in an information window and Ctrl+Tab, on a fresh user's first start each."""
    plain = undo_after(folder, config, information_window=False)
    after_window = undo_after(folder, config, information_window=True)
    if plain == "ко" or after_window != plain:
        raise Failure(f"one Ctrl+Z after replacing the word: {plain!r} without an information window, "
                      f"{after_window!r} after one")

    os.remove(os.path.join(config, "Vyaznoslov_v2.0", "settings.reg"))
    program = Run(folder, config)
    try:
        click(program.window, WORD_FIELD)
        type_text("ko")
        keys("alt+a", "alt+x")
        word_field_text(program, "the word after Alt+A and Alt+X", "ko")

        # The clear-field button, pressed with Space, gives the focus back to the field.
        keys("Tab", "space")
        type_text("do")
        word_field_text(program, "the word typed after the clear-field button", "do")

        # Esc closes "О программе"; the field has the focus again.
        keys("F1")
        poll("the About window", lambda: visible_windows(ABOUT_TITLE))
        keys("Escape")
        poll("Esc closes the About window", lambda: not visible_windows(ABOUT_TITLE))
        poll("the main window active again", lambda: active_window() == program.window)

        # The Latin word turned to tab 1; Ctrl+Tab goes on to 2, Ctrl+Shift+Tab twice back to 0
        # and round to 2.
        keys("ctrl+Tab", "ctrl+shift+Tab", "ctrl+shift+Tab", "ctrl+shift+Tab")
        type_text("s")
        word_field_text(program, "the word after the tabs turned", "dos")
        program.close()
    finally:
        program.kill()
    values = read_settings(config)
    expect("saved tab after Ctrl+Tab and Ctrl+Shift+Tab", values["sPageControl1"], 2)
    expect("saved word", values["sEdit1"], "dos")


def run_in_scratch(prefix, body, failure_note=""):
    """Runs body(folder, config) with a working folder holding the three dictionaries and an empty
    configuration folder, both removed afterwards; says PASS or FAIL and gives the exit status."""
    scratch = tempfile.mkdtemp(prefix=prefix)
    try:
        folder = os.path.join(scratch, "work")
        config = os.path.join(scratch, "config")
        os.makedirs(folder)
        os.makedirs(config)
        for name in ("charrus.vzn", "chareng.vzn", "charroot.vzn"):
            shutil.copy(os.path.join(DATA, name), folder)
        body(folder, config)
    except Failure as failure:
        print(f"FAIL: {failure}{failure_note}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("PASS")
    return 0


def scenarios(folder, config):
    prepare_keyboard()
    saved = first_run(folder, config)
    restarts(folder, config, saved)
    wrong_type(folder, config)
    shutil.rmtree(config)
    os.makedirs(config)
    keyboard(folder, config)


def main():
    return run_in_scratch("vyaz-e2e-", scenarios)


if __name__ == "__main__":
    sys.exit(main())
