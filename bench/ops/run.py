#!/usr/bin/env python3
"""Common operations of scripts, QUARN against Python 3, side by side.

The eight peer programs (bench/peers) measure the evaluator on a few workloads; these cases
measure what scripts do every day (joining text, walking and searching blocks, parsing,
catching errors, reading files), each written once in QUARN and once in Python doing the
same work and printing the same last line (ops.txt). Each case runs RUNS times in each
language, taking turns; the driver checks both printed the same last line, keeps the best
CPU time (user + system) of each, and prints a table with QUARN's time divided by
Python's and the geometric mean of those ratios. Start-up is included in every time (about
10 ms for QUARN, 25 for Python), so the cases are sized to run a tenth of a second or more.

Its use is finding operations far slower than they should be: a case several times slower
than Python points at an algorithm or a layer worth looking at.

Usage: run.py [--quarn build/quarn-view] [--runs 3] [--only take,for]
"""
import argparse
import math
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "peers"))
from run import checksum_line, run_once  # noqa: E402

PYTHON = "/usr/bin/python3"


def read_cases(path):
    """The cases of ops.txt as (name, title, QUARN code, Python code). Lines before the
    first case are the file's own comments."""
    cases, part = [], None  # `part`: the lines of the code being read
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("== "):
                name, _, title = line[3:].partition(":")
                cases.append((name.strip(), title.strip(), [], []))
                part = cases[-1][2]
            elif part is None:
                continue
            elif line == "--" and part is cases[-1][2]:
                part = cases[-1][3]
            else:
                part.append(line)
    return [(n, t, "QUARN []\n" + "\n".join(q).strip() + "\n", "\n".join(p).strip() + "\n")
            for n, t, q, p in cases]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quarn", default=os.path.join(HERE, "..", "..", "build", "quarn-view"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--only", default="")
    args = ap.parse_args()
    quarn = os.path.abspath(args.quarn)
    only = set(filter(None, args.only.split(",")))
    cases = [c for c in read_cases(os.path.join(HERE, "ops.txt")) if not only or c[0] in only]
    if not cases:
        sys.exit("** bench-ops: no such case")
    work = tempfile.mkdtemp(prefix="quarn-ops-")
    ratios, failed = [], False
    try:
        print("| operation | quarn | python3 | quarn/python3 | what it does |")
        print("|---|---|---|---|---|")
        for name, title, qn, py in cases:
            qpath, ppath = os.path.join(work, name + ".qn"), os.path.join(work, name + ".py")
            with open(qpath, "w", encoding="utf-8") as f:
                f.write(qn)
            with open(ppath, "w", encoding="utf-8") as f:
                f.write(py)
            best, lines = {}, {}
            for _ in range(args.runs):
                for key, cmd in (("qn", [quarn, qpath]), ("py", [PYTHON, ppath])):
                    seconds, _, text, status = run_once(cmd, "cpu", cwd=work)
                    if status != 0:
                        sys.exit("** bench-ops: %s (%s) exited with status %d" % (name, key, status))
                    best[key] = min(best.get(key, seconds), seconds)
                    lines[key] = checksum_line(text)
            if lines["qn"] != lines["py"]:
                print("** bench-ops: %s printed %r in QUARN and %r in Python" % (name, lines["qn"], lines["py"]),
                      file=sys.stderr)
                failed = True
                continue
            ratio = best["qn"] / max(best["py"], 1e-6)
            ratios.append(ratio)
            print("| %s | %.3f | %.3f | %.2f | %s |" % (name, best["qn"], best["py"], ratio, title), flush=True)
        if ratios:
            mean = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
            print("| geometric mean | | | %.2f | |" % mean)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
