#!/usr/bin/python3
"""Renders README.md as a page of HTML: the documentation the H key opens
when the game was built without a homepage of its own.

    /usr/bin/python3 tools/render_readme.py README.md OUT.html

Needs Debian's python3-markdown. The page refers to the screenshots under
docs/ by the same relative paths as the README, so they go beside it."""
import sys

import markdown

PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quorel</title>
<style>
body {{ font-family: sans-serif; line-height: 1.5; max-width: 52em; margin: 2em auto; padding: 0 1em;
       color: #222; background: #fdfdfb; }}
code, pre {{ font-family: monospace; background: #eeeee8; }}
pre {{ padding: 0.6em; overflow-x: auto; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #ccc; padding: 0.2em 0.6em; text-align: left; vertical-align: top; }}
img {{ max-width: 100%; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as source:
        text = source.read()
    # toc gives every heading the id that the README's own links point at.
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"], output_format="html")
    with open(sys.argv[2], "w", encoding="utf-8") as page:
        page.write(PAGE.format(body=body))


if __name__ == "__main__":
    main()
