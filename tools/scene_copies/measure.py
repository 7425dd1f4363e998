#!/usr/bin/env python3
"""Measures how much of the scene files is copied between them.

Every JSON value (object or list) of 300 characters or more, written compactly, that occurs
in more than one scene file counts as copied; inside a copied value nothing is counted again.
Prints the files' line count, their compact size, and the copied characters and share, and
with --list the largest copied values with the files that hold them.

Usage: tools/scene_copies/measure.py [--list N] [SCENE_FOLDER]   (default: scenes/)
"""
import argparse
import collections
import json
import pathlib
import sys

MIN_CHARS = 300


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def children(value):
    if isinstance(value, dict):
        return list(value.values())
    if isinstance(value, list):
        return list(value)
    return []


def collect(value, sizes, out):
    """Adds the compact text of every value of MIN_CHARS or more to out; returns its text."""
    text = compact(value)
    for child in children(value):
        collect(child, sizes, out)
    if isinstance(value, (dict, list)) and len(text) >= MIN_CHARS:
        out.add(text)
    return text


def copied(value, shared, found):
    """Characters of value in values that other files hold too, outermost values only."""
    text = compact(value)
    if isinstance(value, (dict, list)) and len(text) >= MIN_CHARS and text in shared:
        found.append(text)
        return len(text)
    return sum(copied(child, shared, found) for child in children(value))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default="scenes")
    parser.add_argument("--list", type=int, default=0, metavar="N",
                        help="print the N largest copied values")
    args = parser.parse_args()
    files = sorted(pathlib.Path(args.folder).glob("*.json"))
    if not files:
        sys.exit(f"no scene files in {args.folder}")
    documents = {}
    lines = 0
    holders = collections.defaultdict(set)
    for f in files:
        text = f.read_text(encoding="utf-8")
        lines += text.count("\n") + (0 if text.endswith("\n") or not text else 1)
        documents[f.name] = json.loads(text)
        values = set()
        collect(documents[f.name], None, values)
        for v in values:
            holders[v].add(f.name)
    shared = {v for v, names in holders.items() if len(names) > 1}
    total = 0
    copies = 0
    found = []
    for name, document in documents.items():
        total += len(compact(document))
        copies += copied(document, shared, found)
    print(f"scene files: {len(files)}, lines: {lines}")
    print(f"compact JSON: {total} characters")
    print(f"copied (values of {MIN_CHARS}+ characters in more than one file): {copies} "
          f"characters, {100.0 * copies / total:.1f}%")
    if args.list:
        largest = sorted(set(found), key=len, reverse=True)[: args.list]
        for v in largest:
            print(f"{len(v):7d}  {', '.join(sorted(holders[v]))}  {v[:80]}")


if __name__ == "__main__":
    main()
