#!/usr/bin/env python3
"""Copies a manual page, letting groff break a line after each Chinese character (it breaks
only at spaces, which Chinese text has none of): a "\\:" after each in the text lines.

    man_breaks.py IN OUT
"""
import sys


def with_breaks(line):
    if line.startswith(".") or line.startswith("'"):
        return line
    return "".join(ch + ("\\:" if ord(ch) >= 0x2E80 else "") for ch in line)


with open(sys.argv[1], encoding="utf-8") as source:
    lines = source.read().split("\n")
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write("\n".join(with_breaks(line) for line in lines))
