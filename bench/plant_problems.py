#!/usr/bin/env python3
"""Copies a dictionary file with N problems planted evenly in its data section, in turn a
repeated word, a word with a space and an empty word. Bytes are kept as they are (any
single-byte file whose delimiter is ';'). Usage: plant_problems.py IN OUT [N]"""
import sys


def main():
    source, target = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    with open(source, 'rb') as f:
        lines = f.read().split(b'\r\n')
    # Lines that open an entry: ";word;meaning".
    openers = [i for i in range(4, len(lines)) if lines[i].startswith(b';') and lines[i].count(b';') >= 2]
    first_word = lines[openers[0]].split(b';')[1]
    step = max(1, len(openers) // count)
    planted = 0
    for n, i in enumerate(openers[step::step][:count]):
        _, word, rest = lines[i].split(b';', 2)
        kind = n % 3
        if kind == 0:
            word = first_word
        elif kind == 1:
            word = word[:1] + b' ' + word[1:]
        else:
            word = b''
        lines[i] = b';' + word + b';' + rest
        planted += 1
    with open(target, 'wb') as f:
        f.write(b'\r\n'.join(lines))
    print(f'{target}: {planted} problems planted')


if __name__ == '__main__':
    main()
