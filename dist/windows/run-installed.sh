#!/usr/bin/env bash
# run-installed.sh FOLDER SCREENSHOT: on the current X display, starts FOLDER's vyaznoslov.exe in
# FOLDER, the shortcut's working folder (its dictionaries are there), with Qt's windows platform, waits for its main window, takes
# a screenshot, closes the window as a user does and waits for the program to end.
set -euo pipefail
folder="$1"
screenshot="$2"
title='Vyaznoslov v2.0'
cd "$folder"
wine vyaznoslov.exe &
program=$!
stop() { kill "$program" 2>/dev/null || true; }
trap stop EXIT
fail() { echo "run-installed.sh: $*" >&2; exit 1; }

# The main window appears once the dictionaries are loaded; the splash then fades over it.
for ((i = 0; i < 600; i++)); do
  window="$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$program" 2>/dev/null || fail "the program ended before its window showed"
  sleep 0.1
done
[ -n "$window" ] || fail "no main window"
# The splash comes after the dictionaries are loaded, and a dictionary that fails to load ends
# the program after its message instead: a program still running once its splash has gone has
# loaded all three.
splash_gone() { [ "$(xdotool search --onlyvisible --class 'vyaznoslov' 2>/dev/null | wc -l)" -eq 1 ]; }
for ((i = 0; i < 600; i++)); do
  splash_gone && break
  sleep 0.1
done
splash_gone || fail "the splash did not end"
kill -0 "$program" 2>/dev/null || fail "the program ended: a dictionary did not load"
import -window root "$screenshot"
wmctrl -c "$title"
for ((i = 0; i < 300; i++)); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program" 2>/dev/null; then fail "the program did not end on close"; fi
wait "$program" || true
trap - EXIT
