#!/usr/bin/env python3
"""check.py SOURCE [TREE]: runs every generator of SOURCE/tools/scene and SOURCE/tools/art
into a temporary folder and compares what they write with the files in TREE (SOURCE when
left out). A file that differs was edited by hand or its script changed without running
it again; a file that says a script writes it which that script no longer writes is left
over. Each problem is printed with the script to run; the exit status is 1 when there is one."""
import difflib
import os
import re
import subprocess
import sys
import tempfile

GENERATOR_FOLDERS = ["tools/scene", "tools/art"]
# Where generated files live, and how their first lines name their script.
OUTPUT_FOLDERS = ["content/scene", "content/art", "tests/e2e/scenes"]
WRITTEN_BY = re.compile(r"Written by (tools/\S+\.py)")


def files_under(root, folders):
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for n in names:
                yield os.path.relpath(os.path.join(dirpath, n), root)


def writer(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            head = "".join(f.readline() for _ in range(5))
    except OSError:
        return None
    m = WRITTEN_BY.search(head)
    return m.group(1) if m else None


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: check.py SOURCE [TREE]", file=sys.stderr)
        return 2
    source = os.path.abspath(argv[1])
    tree = os.path.abspath(argv[2] if len(argv) == 3 else argv[1])
    problems = []
    with tempfile.TemporaryDirectory() as out:
        scripts = sorted(os.path.join(folder, n) for folder in GENERATOR_FOLDERS
                         for n in os.listdir(os.path.join(source, folder)) if n.endswith(".py"))
        for script in scripts:
            env = dict(os.environ, TR_GENERATE_INTO=out, PYTHONDONTWRITEBYTECODE="1")
            run = subprocess.run([sys.executable, os.path.join(source, script)], cwd=out, env=env,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                problems.append(f"{script}: exits with {run.returncode}:\n{run.stderr.strip()}")
        written = set(files_under(out, OUTPUT_FOLDERS))
        shown = 0  # differences printed in full; past a few, the names are enough
        for rel in sorted(written):
            by = writer(os.path.join(out, rel))
            if not by:
                problems.append(f"{rel}: written without a first line that names its script")
                continue
            committed = os.path.join(tree, rel)
            if not os.path.exists(committed):
                problems.append(f"{rel}: {by} writes it, but it is not in the tree; run {by}")
                continue
            with open(os.path.join(out, rel), encoding="utf-8") as f:
                want = f.read().splitlines(keepends=True)
            with open(committed, encoding="utf-8", errors="replace") as f:
                have = f.read().splitlines(keepends=True)
            if want != have:
                shown += 1
                diff = list(difflib.unified_diff(want, have, "written by " + by, "in the tree", n=1))
                problems.append(f"{rel}: differs from what {by} writes (edit the script, not the file, and run it)"
                                + (":\n" + "".join(diff[:16]).rstrip() if shown <= 3 else ""))
        for rel in sorted(set(files_under(tree, OUTPUT_FOLDERS)) - written):
            by = writer(os.path.join(tree, rel))
            if by:
                problems.append(f"{rel}: says {by} writes it, but no generator does; delete it or the line")
    for p in problems:
        print(p)
    if not problems:
        print(f"generated files: {len(written)} files, each as its script writes it")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
