#!/usr/bin/env python3
"""Checks the README's tables of owners and signals against the code.

Signals: every signal of the program's own classes that MainWindow connects is named in the
first column of the signals table, and every one named there is connected; every Class::member
named in the table exists in src/. Owners: every class named as an owner exists in src/.
Prints what disagrees and exits 1; prints nothing when README and code agree."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
readme = (root / "README.md").read_text(encoding="utf-8")
sources = {p: p.read_text(encoding="utf-8") for p in (root / "src").rglob("*") if p.suffix in (".h", ".cpp")}
everything = "\n".join(sources.values())
window = (root / "src/app/MainWindow.cpp").read_text(encoding="utf-8")


def table_after(heading):
    start = readme.index(heading)
    rows = []
    for line in readme[start:].splitlines()[1:]:
        if line.startswith("|"):
            rows.append([cell.strip() for cell in line.strip("|").split("|")])
        elif rows:
            break
    return rows[2:]  # past the header and its rule


def own_class(name):
    # Qt's classes are forward-declared in our headers too; only the program's own count.
    if re.fullmatch(r"Q[A-Z]\w*", name):
        return False
    return re.search(r"\b(class|struct)\s+" + re.escape(name) + r"\b", everything) is not None


problems = []

signal_rows = table_after("Signals that cross parts")
named = set()
for sender, receivers in signal_rows:
    for cls, member in re.findall(r"`(\w+)::(\w+)`", sender):
        named.add(f"{cls}::{member}")
    for cls, member in re.findall(r"`(\w+)::(\w+)`", sender + receivers):
        if not own_class(cls) or not re.search(r"\b" + member + r"\b", everything):
            problems.append(f"signals table: {cls}::{member} is not in src/")

connected = set()
for cls, member in re.findall(r"connect\(\s*[^,]+,\s*&(\w+)::(\w+)", window):
    if own_class(cls):
        connected.add(f"{cls}::{member}")
for missing in sorted(connected - named):
    problems.append(f"signals table: MainWindow connects {missing}, the table does not name it")
for extra in sorted(named - connected):
    problems.append(f"signals table: names {extra}, which MainWindow does not connect")

for state, owner in table_after("Who owns what"):
    for cls in re.findall(r"`(\w+)`", owner):
        if cls[0].isupper() and not own_class(cls):
            problems.append(f"owners table: {cls} is no class in src/")

print("\n".join(problems))
sys.exit(1 if problems else 0)
