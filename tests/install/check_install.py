#!/usr/bin/python3
"""The installed program, as a user and a software centre meet it.

Installs the build into a temporary DESTDIR (or takes a tree already staged, such as the
unpacked Debian package), then checks: the installed tree holds exactly the
programs, dictionaries, menu entry, metadata, icons, manual pages and package documents; the
desktop's own validators accept the menu entry, the metadata and the manual pages; vzn --version
names the project's version; the program started as its menu entry starts it (Exec= in Path=)
shows its main window with the window icon and answers a word from the installed dictionaries;
started in another folder, it reports the missing dictionary and ends.

Runs on the X server of with-desktop.sh --a11y (Xvfb, openbox, accessibility bus).
"""

import argparse
import configparser
import gzip
import os
import re
import shlex
import struct
import subprocess
import sys
import tempfile
import time

import pyatspi

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
MAIN_WINDOW_TITLE = "Vyaznoslov v2.0"
MISSING_DICTIONARY = "Не найден файл словаря. (charrus.vzn)"


def fail(message):
    if os.environ.get("VYAZ_SCREENSHOT"):
        subprocess.run(["import", "-window", "root", os.environ["VYAZ_SCREENSHOT"]])
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def run(command, **kwargs):
    """Runs a command to its end and returns (exit status, output with errors)."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    return result.returncode, result.stdout


def wait_for(what, probe, timeout=60.0):
    """Polls probe until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    fail(f"{what} did not happen within {timeout:.0f} s")


def expected_tree(app_id):
    files = {
        "bin/vyaznoslov",
        "bin/vzn",
        "share/vyaznoslov/charrus.vzn",
        "share/vyaznoslov/chareng.vzn",
        "share/vyaznoslov/charroot.vzn",
        f"share/applications/{app_id}.desktop",
        f"share/metainfo/{app_id}.metainfo.xml",
        f"share/icons/hicolor/scalable/apps/{app_id}.svg",
        "share/man/man1/vyaznoslov.1.gz",
        "share/man/man1/vzn.1.gz",
        "share/doc/vyaznoslov/copyright",
        "share/doc/vyaznoslov/changelog.gz",
    }
    files |= {f"share/icons/hicolor/{size}x{size}/apps/{app_id}.png" for size in ICON_SIZES}
    return files


def check_tree(destdir, prefix, app_id, source_dir):
    installed = set()
    for folder, _, names in os.walk(destdir):
        for name in names:
            installed.add(os.path.relpath(os.path.join(folder, name), destdir))
    expected = {os.path.join(prefix.lstrip("/"), path) for path in expected_tree(app_id)}
    check(installed == expected,
          f"installed tree differs: missing {sorted(expected - installed)}, extra {sorted(installed - expected)}")

    root = destdir + prefix
    for program in ("vyaznoslov", "vzn"):
        check(os.access(os.path.join(root, "bin", program), os.X_OK), f"bin/{program} is not executable")
    for name in ("charrus.vzn", "chareng.vzn", "charroot.vzn"):
        with open(os.path.join(root, "share/vyaznoslov", name), "rb") as installed_file, \
                open(os.path.join(source_dir, "data", name), "rb") as bundled_file:
            check(installed_file.read() == bundled_file.read(), f"{name} is not the bundled dictionary")
    for size in ICON_SIZES:
        path = os.path.join(root, f"share/icons/hicolor/{size}x{size}/apps/{app_id}.png")
        with open(path, "rb") as png:
            header = png.read(24)
        check(header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
        check(struct.unpack(">II", header[16:24]) == (size, size), f"{path} is not {size}x{size}")


def check_validators(root, app_id):
    desktop_file = os.path.join(root, "share/applications", f"{app_id}.desktop")
    status, output = run(["desktop-file-validate", desktop_file])
    # Hints too: each names something a menu shows wrongly (the program listed twice, say).
    check(status == 0 and not output.strip(), f"desktop-file-validate:\n{output}")
    print(f"desktop-file-validate: {output.strip() or 'no message'}")

    metainfo = os.path.join(root, "share/metainfo", f"{app_id}.metainfo.xml")
    for command in (["appstreamcli", "validate", "--no-net", "--strict", metainfo],
                    ["appstreamcli", "validate-tree", "--no-net", "--strict", root]):
        status, output = run(command)
        check(status == 0, f"{' '.join(command[:2])}:\n{output}")
        print(f"{' '.join(command[:2])}: {' '.join(output.split())}")

    # As lintian reads manual pages: any warning of the formatter is a fault.
    environment = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
    for page in ("vyaznoslov", "vzn"):
        path = os.path.join(root, "share/man/man1", f"{page}.1.gz")
        result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=environment)
        check(result.returncode == 0 and not result.stderr, f"man --warnings {page}.1:\n{result.stderr}")


def check_version(root, app_id, version):
    status, output = run([os.path.join(root, "bin/vzn"), "--version"])
    check(status == 0 and output == f"vzn (Vyaznoslov) {version}\n", f"vzn --version said {output!r}")
    # The metadata's newest release and the manual pages name the same version.
    with open(os.path.join(root, "share/metainfo", f"{app_id}.metainfo.xml"), encoding="utf-8") as metainfo:
        releases = re.findall(r'<release version="([^"]+)"', metainfo.read())
    check(releases[:1] == [version], f"newest release in the metadata is {releases[:1]}, not {version}")
    for page in ("vyaznoslov", "vzn"):
        with gzip.open(os.path.join(root, "share/man/man1", f"{page}.1.gz"), "rt", encoding="utf-8") as text:
            check(f'"Vyaznoslov {version}"' in text.readline(), f"{page}.1 does not name version {version}")


def desktop_entry(root, app_id):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(os.path.join(root, "share/applications", f"{app_id}.desktop"), encoding="utf-8")
    return parser["Desktop Entry"]


def visible_window(pid, title):
    status, output = run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", f"^{re.escape(title)}$"])
    return output.split()[0] if status == 0 and output.split() else None


def accessible_application(pid):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def find_accessible(root, predicate):
    return pyatspi.findDescendant(root, predicate) if root is not None else None


def focus(pid, accessible):
    """Gives the keyboard to a control: the main window becomes the active one, the control the
    focused one. The window is looked up afresh each time, as the program may replace it."""
    def focused():
        window = visible_window(pid, MAIN_WINDOW_TITLE)
        if not window or run(["xdotool", "windowactivate", "--sync", window])[0] != 0:
            return False
        accessible.queryComponent().grabFocus()
        return accessible.getState().contains(pyatspi.STATE_FOCUSED)

    wait_for(f"the keyboard focus on {accessible.name!r}", focused, timeout=20)


def english_word(root):
    """A word of the installed English dictionary that has a meaning, with vzn's answer for it."""
    vzn = os.path.join(root, "bin/vzn")
    dictionary = os.path.join(root, "share/vyaznoslov/chareng.vzn")
    status, listing = run([vzn, "list", dictionary])
    check(status == 0, f"vzn list chareng.vzn:\n{listing}")
    for word in re.findall(r"^([a-z]{3,}) - \S", listing, re.MULTILINE):
        status, answer = run([vzn, "lookup", dictionary, word])
        if status == 0 and answer.strip():
            return word, answer
    fail("the English dictionary has no plain word with a meaning")


def normalised(text):
    return text.replace("\r\n", "\n").rstrip("\n")


def clipboard():
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else ""


def start_program(command, folder, config):
    environment = dict(os.environ, XDG_CONFIG_HOME=config)
    return subprocess.Popen(command, cwd=folder, env=environment)


def end_program(program, what):
    try:
        status = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        fail(f"{what}: the program did not end")
    check(status == 0, f"{what}: the program ended with status {status}")


def check_menu_entry_start(destdir, root, app_id, scratch):
    entry = desktop_entry(root, app_id)
    command = shlex.split(entry["Exec"])
    check(os.path.isabs(command[0]) and os.path.isabs(entry["Path"]), "Exec= and Path= name absolute paths")
    # The menu entry names the final places; the staged tree lies below DESTDIR.
    command[0] = destdir + command[0]
    folder = destdir + entry["Path"]
    check(os.path.samefile(folder, os.path.join(root, "share/vyaznoslov")), "Path= is not the dictionaries' folder")
    check(entry["Icon"] == app_id, f"Icon={entry['Icon']}, not the desktop id")

    config = os.path.join(scratch, "config")
    program = start_program(command, folder, config)
    try:
        # The splash comes first; the main window shows once it has gone.
        wait_for("the main window", lambda: visible_window(program.pid, MAIN_WINDOW_TITLE))

        # Type a word of the English dictionary, as a user does, and copy what the result area
        # shows: the installed dictionaries answer as vzn does.
        word, answer = english_word(root)
        application = wait_for("the program on the accessibility bus", lambda: accessible_application(program.pid))
        field = wait_for("the word field", lambda: find_accessible(
            application, lambda a: a.name == "Слово" and "EditableText" in pyatspi.listInterfaces(a)))
        focus(program.pid, field)
        subprocess.run(["xdotool", "type", "--delay", "30", word], check=True)
        wait_for(f"typing {word!r} into the word field", lambda: field.queryText().getText(0, -1) == word, timeout=20)
        # The result area fills the group box "Значение слова"; it is the focusable one there.
        group = find_accessible(application, lambda a: a.name == "Значение слова")
        result_area = find_accessible(group, lambda a: a.getState().contains(pyatspi.STATE_FOCUSABLE))
        check(result_area is not None, "no result area in 'Значение слова'")
        focus(program.pid, result_area)

        def copied():
            subprocess.run(["xdotool", "key", "ctrl+a", "ctrl+c"], check=True)
            return normalised(clipboard()) == normalised(answer)

        wait_for(f"the meaning of {word!r} ({normalised(answer)!r}) in the result area, it shows "
                 f"{normalised(clipboard())!r}", copied, timeout=20)

        # The window manager shows the program's icon and ties the window to the menu entry.
        window = visible_window(program.pid, MAIN_WINDOW_TITLE)
        status, wm_class = run(["xprop", "-id", window, "WM_CLASS"])
        check(f'"{entry["StartupWMClass"]}"' in wm_class, f"StartupWMClass does not match {wm_class.strip()}")
        status, icons = run(["xprop", "-id", window, "_NET_WM_ICON"])
        sizes = set(re.findall(r"Icon \((\d+) x \1\)", icons))
        # Qt hands the window manager every size of the icon up to 128 pixels.
        check({str(size) for size in ICON_SIZES if size <= 128} <= sizes,
              f"the window icon has the sizes {sorted(sizes)}")

        subprocess.run(["wmctrl", "-i", "-c", window], check=True)
        end_program(program, "closing the main window")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    check(os.path.exists(os.path.join(config, "Vyaznoslov_v2.0/settings.reg")), "the settings were not saved")


def check_other_folder_start(destdir, root, app_id, scratch):
    entry = desktop_entry(root, app_id)
    command = [destdir + shlex.split(entry["Exec"])[0]]
    elsewhere = tempfile.mkdtemp(dir=scratch)
    program = start_program(command, elsewhere, os.path.join(scratch, "config"))
    try:
        application = wait_for("the program on the accessibility bus", lambda: accessible_application(program.pid))
        message = wait_for("the missing-dictionary message", lambda: find_accessible(
            application, lambda a: MISSING_DICTIONARY in (a.name or "")))
        box = message
        while box.parent is not None and box.parent != application:
            box = box.parent
        button = find_accessible(box, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        check(button is not None, "the message has no button")
        button.queryAction().doAction(0)
        end_program(program, "the missing-dictionary message")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source-dir", required=True)
    staging = parser.add_mutually_exclusive_group(required=True)
    staging.add_argument("--build-dir", help="install this build with --cmake into a temporary DESTDIR")
    staging.add_argument("--staged", help="a tree already installed with DESTDIR, or an unpacked package")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--app-id", required=True)
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        if arguments.staged:
            destdir = os.path.abspath(arguments.staged)
        else:
            destdir = os.path.join(scratch, "stage")
            status, output = run([arguments.cmake, "--install", arguments.build_dir],
                                 env=dict(os.environ, DESTDIR=destdir))
            check(status == 0, f"cmake --install:\n{output}")
        root = destdir + arguments.prefix

        check_tree(destdir, arguments.prefix, arguments.app_id, arguments.source_dir)
        check_validators(root, arguments.app_id)
        check_version(root, arguments.app_id, arguments.version)
        check_menu_entry_start(destdir, root, arguments.app_id, scratch)
        check_other_folder_start(destdir, root, arguments.app_id, scratch)
    print("installed program: all checks passed")


if __name__ == "__main__":
    main()
