#!/usr/bin/python3
"""The configure checks of the libraries the browser and Windows builds
compile (SDL2, libcurl), kept from one configure so that the next ones skip
them.

Each check compiles and links a small program. Under emcc that costs over a
second a check, and SDL's configure runs a hundred and sixty of them: close to
five minutes of the browser build, on one processor, for answers that stay the
same as long as the library's version and the compiler's do. So those answers
are kept, under cmake/checks/, headed by the versions they were found with,
and handed to CMake as an initial cache (`cmake -C`), where each check that
finds its answer already set does not run. A kept file whose versions are not
the build's is left aside: the configure then runs every check, as before.

    kept-checks.py keep BUILD_DIR VERSIONS > cmake/checks/NAME.cmake
        what BUILD_DIR's configure found (run it without the kept file)
    kept-checks.py use FILE VERSIONS
        prints `-C FILE` when FILE was kept for VERSIONS, else nothing

After `keep`, build the library both ways and compare the configuration
headers it writes: they must be the same.
"""
import re
import sys
from pathlib import Path

# The help texts that CMake's Check* modules give the cache entries where
# they keep their results (CheckIncludeFile(s), CheckSymbolExists,
# CheckFunctionExists, CheckLibraryExists, CheckCSourceCompiles and
# CheckCompilerFlag).
CHECK_HELP = re.compile(r"^//(Have (include|includes|symbol|function|library) |Test )")
ENTRY = re.compile(r"^([A-Za-z0-9_]+):INTERNAL=(.*)$")


def heading(versions):
    return f"# Configure checks found with {versions}"


def check_results(cache_path):
    """The (name, value) of every check result in a CMakeCache.txt."""
    results = []
    help_text = ""
    for line in cache_path.read_text().splitlines():
        entry = ENTRY.match(line)
        if entry and CHECK_HELP.match(help_text):
            results.append(entry.groups())
        help_text = line if line.startswith("//") else ""
    return results


def keep(build_dir, versions):
    print(heading(versions))
    print("# Kept by scripts/kept-checks.py, which says why and how.")
    for name, value in check_results(Path(build_dir) / "CMakeCache.txt"):
        print(f'set({name} "{value}" CACHE INTERNAL "")')


def use(kept_file, versions):
    path = Path(kept_file)
    first_line = path.read_text().split("\n", 1)[0] if path.is_file() else ""
    if first_line == heading(versions):
        print(f"-C {path}")
    else:
        print(f"{path} was not kept for {versions}: every configure check runs", file=sys.stderr)


def main(argv):
    if len(argv) == 4 and argv[1] == "keep":
        keep(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "use":
        use(argv[2], argv[3])
    else:
        print("usage: kept-checks.py keep BUILD_DIR VERSIONS | use FILE VERSIONS", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
