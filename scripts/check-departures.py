#!/usr/bin/python3
"""Checks that the README's list of deliberate departures and the code agree:
every name listed under "Where Quorel departs on purpose" (a bullet that
starts with **name**) is marked in src/ by a comment "Departure: name", and
every name marked in src/ is listed.

    /usr/bin/python3 scripts/check-departures.py   # exit status 1 on a fault
"""
import os
import re
import sys

SECTION = "## Where Quorel departs on purpose"
LISTED = re.compile(r"^- \*\*([a-z0-9]+(?:-[a-z0-9]+)*)\*\*:", re.MULTILINE)
MARKED = re.compile(r"Departure: ([a-z0-9]+(?:-[a-z0-9]+)*)")


def listed_names(readme):
    """The names of the departures section, up to the next heading."""
    with open(readme, encoding="utf-8") as text:
        content = text.read()
    start = content.find(SECTION)
    if start < 0:
        return None
    section = content[start + len(SECTION):]
    end = section.find("\n## ")
    return LISTED.findall(section if end < 0 else section[:end])


def marked_names(src):
    """{name: [file, ...]} of every marker under src."""
    marks = {}
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as text:
                for found in MARKED.findall(text.read()):
                    marks.setdefault(found, []).append(os.path.relpath(path, src))
    return marks


def main():
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    listed = listed_names(os.path.join(top, "README.md"))
    if listed is None:
        print(f"README.md has no section '{SECTION}'")
        return 1
    marks = marked_names(os.path.join(top, "src"))
    faults = [f"listed twice: {name}" for name in sorted({n for n in listed if listed.count(n) > 1})]
    faults += [f"listed but marked nowhere in src/: {name}" for name in listed if name not in marks]
    faults += [f"marked in {', '.join(files)} but not listed: {name}"
               for name, files in sorted(marks.items()) if name not in listed]
    print(f"departures: {len(listed)} listed, {len(marks)} marked in src/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
