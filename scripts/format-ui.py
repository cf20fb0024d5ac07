#!/usr/bin/env python3
"""Writes Qt Designer forms as Designer saves them: one element per line, indented by one space
per level, leaf text on the element's own line. With --check it only reports forms that differ.

    scripts/format-ui.py [--check] FILE.ui ...
"""
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape, quoteattr


def write(elem, depth, out):
    pad = " " * depth
    attrs = "".join(f" {k}={quoteattr(v)}" for k, v in elem.attrib.items())
    children = list(elem)
    text = elem.text if elem.text is not None else ""
    if not children:
        if text == "":
            out.append(f"{pad}<{elem.tag}{attrs}/>")
        else:
            out.append(f"{pad}<{elem.tag}{attrs}>{escape(text)}</{elem.tag}>")
        return
    if text.strip():
        raise ValueError(f"mixed content in <{elem.tag}>")
    out.append(f"{pad}<{elem.tag}{attrs}>")
    for child in children:
        write(child, depth + 1, out)
    out.append(f"{pad}</{elem.tag}>")


def formatted(path):
    root = ET.parse(path).getroot()
    out = ['<?xml version="1.0" encoding="UTF-8"?>']
    write(root, 0, out)
    return "\n".join(out) + "\n"


def main(argv):
    check = "--check" in argv
    files = [a for a in argv if a != "--check"]
    differing = []
    for path in files:
        text = formatted(path)
        with open(path, encoding="utf-8") as f:
            current = f.read()
        if current != text:
            differing.append(path)
            if not check:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
    if check and differing:
        print("Forms not saved as Qt Designer writes them (run scripts/format-ui.py):")
        for path in differing:
            print("  " + path)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
