#!/usr/bin/env python3
"""Build the bundled dictionaries from their UTF-8 sources and check them.

Sources live next to this script: charrus.txt, chareng.txt, charroot.txt.
Source format (UTF-8):
  - empty lines and lines starting with '#' are ignored;
  - an entry line is   word = meaning
    (the word is everything before the first " = ");
  - a line that starts with whitespace continues the meaning of the entry
    above on a new line (leading whitespace is dropped).

Each dictionary is written as windows-1251 without a byte-order mark, with
CR LF line ends: "Vyaznoslov", the version, the delimiter ";", then one
";word;meaning" line per entry, continuation lines following as they are.

After writing, every file is read back by an independent reader that
follows the dictionary file rules (line splitting, header checks, caret
joining, quote-aware item splitting, pair walk, lower-casing) and the
result must equal the entries of the source exactly.

Usage: build.py [--check]   (--check: only verify the existing .vzn files)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)
NAMES = ("charrus", "chareng", "charroot")
MAGIC = "Vyaznoslov"
VERSION = "1"
DELIM = ";"
MIN_ENTRIES = 150


class SourceError(Exception):
    pass


def read_source(path):
    """Return a list of (word, [lines]) in source order."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for num, raw in enumerate(f, 1):
            line = raw.rstrip("\n").rstrip("\r")
            if not line.strip() or line.lstrip().startswith("#") and not line[:1].isspace():
                continue
            where = "%s:%d" % (os.path.basename(path), num)
            if line[:1].isspace():
                if not entries:
                    raise SourceError(where + ": continuation before any entry")
                text = line.strip()
                entries[-1][1].append(text)
                continue
            if " = " not in line:
                raise SourceError(where + ": expected 'word = meaning'")
            word, meaning = line.split(" = ", 1)
            entries.append((word, [meaning.strip()], where))
    out = []
    for word, lines, where in entries:
        check_entry(word, lines, where)
        out.append((word, lines))
    return out


def check_entry(word, lines, where):
    if not word:
        raise SourceError(where + ": empty word")
    for ch in (" ", "^", DELIM, "\t", '"'):
        if ch in word:
            raise SourceError(where + ": bad character %r in word %r" % (ch, word))
    for i, text in enumerate(lines):
        if not text:
            raise SourceError(where + ": empty meaning line")
        if DELIM in text:
            raise SourceError(where + ": delimiter inside the meaning of %r" % word)
        if "^" in text:
            raise SourceError(where + ": caret inside the meaning of %r" % word)
        if text.startswith('"'):
            raise SourceError(where + ": meaning line starts with a quotation mark")
        if text != text.strip():
            raise SourceError(where + ": spaces at an end of a meaning line")
        try:
            text.encode("cp1251")
        except UnicodeEncodeError as e:
            raise SourceError(where + ": not in windows-1251: %r" % text[e.start:e.end])
    try:
        word.encode("cp1251")
    except UnicodeEncodeError:
        raise SourceError(where + ": word not in windows-1251: %r" % word)


def lower_key(word):
    """Simple one-to-one lower-casing, length preserving."""
    out = []
    for ch in word:
        low = ch.lower()
        out.append(low if len(low) == 1 else ch)
    return "".join(out)


def render(entries):
    lines = [MAGIC, VERSION, DELIM]
    for word, meaning in entries:
        lines.append(DELIM + word + DELIM + meaning[0])
        lines.extend(meaning[1:])
    text = "\r\n".join(lines) + "\r\n"
    return text.encode("cp1251")


# ---------------------------------------------------------------- reader
def split_lines(text):
    if "\0" in text:
        text = text[: text.index("\0")]
    lines = []
    cur = []
    i = 0
    n = len(text)
    while i < n:
        ch = text[i]
        if ch == "\r":
            lines.append("".join(cur))
            cur = []
            i += 2 if i + 1 < n and text[i + 1] == "\n" else 1
            continue
        if ch == "\n":
            lines.append("".join(cur))
            cur = []
            i += 1
            continue
        cur.append(ch)
        i += 1
    if cur:
        lines.append("".join(cur))
    return lines


def split_items(text, sep):
    items = []
    if not text:
        return items
    i = 0
    n = len(text)
    while True:
        if i < n and text[i] == '"':
            i += 1
            buf = []
            closed = False
            while i < n:
                if text[i] == '"':
                    if i + 1 < n and text[i + 1] == '"':
                        buf.append('"')
                        i += 2
                        continue
                    i += 1
                    closed = True
                    break
                buf.append(text[i])
                i += 1
            items.append("".join(buf))
            if not closed:
                return items
        else:
            j = text.find(sep, i)
            if j < 0:
                j = n
            items.append(text[i:j])
            i = j
        if i >= n:
            return items
        if text[i] == sep:
            i += 1
            if i == n:
                items.append("")
                return items
        # otherwise the next item starts right here


def read_dictionary(data):
    if data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff") or data.startswith(b"\xef\xbb\xbf"):
        raise ValueError("unexpected byte-order mark")
    text = data.decode("cp1251")
    lines = split_lines(text)
    if len(lines) < 4 or lines[0] != MAGIC:
        raise ValueError("M2: bad magic or fewer than 4 lines")
    if not lines[1].isdigit() or not lines[1].isascii():
        raise ValueError("M3: bad version line")
    if len(lines[2]) != 1:
        raise ValueError("M4: bad delimiter line")
    sep = lines[2]
    items = split_items("^".join(lines[3:]), sep)
    if not items:
        raise ValueError("empty data section")
    items = items[1:]
    words = {}
    order = []
    k = 0
    pair = 0
    while k < len(items):
        pair += 1
        word = items[k]
        if not word:
            raise ValueError("M5: empty word, pair %d" % pair)
        if " " in word or "^" in word:
            raise ValueError("M6: word %r, pair %d" % (word, pair))
        if k + 1 >= len(items):
            raise ValueError("M7: no translation after %r" % word)
        pieces = split_items(items[k + 1], "^")
        if pieces:
            value = pieces[0] + "".join("\r\n" + p for p in pieces[1:] if p)
        else:
            value = ""
        key = lower_key(word)
        if key in words:
            raise ValueError("M8: duplicate %r, pair %d" % (word, pair))
        words[key] = value
        order.append(word)
        k += 2
    return int(lines[1]), words


# ---------------------------------------------------------------- main
def expected(entries):
    return {lower_key(w): "\r\n".join(m) for w, m in entries}


def verify(name, entries, data):
    version, words = read_dictionary(data)
    want = expected(entries)
    if len(want) != len(entries):
        seen = {}
        for w, _ in entries:
            k = lower_key(w)
            if k in seen:
                raise ValueError("%s: duplicate word %r (also %r)" % (name, w, seen[k]))
            seen[k] = w
    if words != want:
        for k in sorted(set(words) | set(want)):
            if words.get(k) != want.get(k):
                raise ValueError("%s: entry %r reads back as %r, wanted %r" % (name, k, words.get(k), want.get(k)))
    if not data.endswith(b"\r\n") or b"\n" in data.replace(b"\r\n", b"") or b"\r" in data.replace(b"\r\n", b""):
        raise ValueError("%s: line ends are not all CR LF" % name)
    if len(words) < MIN_ENTRIES:
        raise ValueError("%s: only %d entries" % (name, len(words)))
    return version, len(words)


def main(argv):
    check_only = "--check" in argv
    ok = True
    for name in NAMES:
        src = os.path.join(HERE, name + ".txt")
        dst = os.path.join(DATA, name + ".vzn")
        try:
            entries = read_source(src)
            if check_only:
                with open(dst, "rb") as f:
                    data = f.read()
                if data != render(entries):
                    raise ValueError("%s is not what its source builds" % dst)
            else:
                data = render(entries)
                with open(dst, "wb") as f:
                    f.write(data)
            version, count = verify(name, entries, data)
            multi = sum(1 for _, m in entries if len(m) > 1)
            yo = sum(1 for w, _ in entries if "ё" in w.lower())
            print("%s.vzn: version %d, %d entries (%d over several lines, %d words with ё)"
                  % (name, version, count, multi, yo))
        except (SourceError, ValueError, OSError) as e:
            ok = False
            print("ERROR:", e, file=sys.stderr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
