#!/usr/bin/python3
"""Prints the working folder that a Windows shortcut (.lnk) names, or nothing when it names none."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, IS_UNICODE = 1, 2, 4, 8, 16, 128

data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = struct.unpack_from("<I", data, 0)[0]  # the header's size
if flags & HAS_ID_LIST:
    at += 2 + struct.unpack_from("<H", data, at)[0]
if flags & HAS_LINK_INFO:
    at += struct.unpack_from("<I", data, at)[0]
for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR):
    if not flags & flag:
        continue
    count = struct.unpack_from("<H", data, at)[0]
    size = count * 2 if flags & IS_UNICODE else count
    text = data[at + 2:at + 2 + size].decode("utf-16-le" if flags & IS_UNICODE else "latin-1")
    at += 2 + size
    if flag == HAS_WORKING_DIR:
        print(text.rstrip("\0"))
