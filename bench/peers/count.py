#!/usr/bin/env python3
"""Instruction counts of the peer programs, QUARN against CPython, under callgrind.

Timings on a shared machine move by a fifth from run to run; the number of instructions a
program executes does not. This driver runs a shortened copy of each peer program (its size
constant made smaller, so a run under valgrind takes seconds) in QUARN and in Debian's
Python 3, checks both printed the same checksum line, and prints the instructions each
executed in millions: in all, less each interpreter's own start-up (its empty program), and
QUARN's net count divided by Python's, with the geometric mean of those ratios.

The ratios of net counts are not the ratios of times of `make bench`: they leave out how
fast the processor runs each interpreter's instructions and the kernel's work for it (the
page faults of large buffers mapped and unmapped, say). They tell what a change to QUARN
saved, repeatably; the table of times tells where it stands.

Usage: count.py [--quarn build/quarn-view] [--only fib,loop] [--jobs N]
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from run import checksum_line

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"

# Program: (QUARN size text, its shortened form, Python size text, its shortened form).
SHORTENED = {
    "fib": ("n: 30", "n: 22", "N = 30", "N = 22"),
    "loop": ("n: 4000000", "n: 200000", "N = 4000000", "N = 200000"),
    "objects": ("n: 300000", "n: 20000", "N = 300000", "N = 20000"),
    "search": ("n: 20000", "n: 1000", "N = 20000", "N = 1000"),
    "sort": ("n: 200000", "n: 20000", "N = 200000", "N = 20000"),
    "strbuild": ("n: 1000000", "n: 50000", "N = 1000000", "N = 50000"),
    "wordcount": ("n: 300000", "n: 20000", "N = 300000", "N = 20000"),
}


def fail(msg):
    sys.stderr.write("** bench-count: " + msg + "\n")
    sys.exit(1)


def shortened(name, ext, old, new, folder):
    """Writes the program with its size text replaced (which must occur exactly once)."""
    with open(os.path.join(HERE, name + ext), encoding="utf-8") as f:
        text = f.read()
    if text.count(old) != 1:
        fail(f"{name}{ext}: expected '{old}' exactly once")
    path = os.path.join(folder, name + ext)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new))
    return path


def count(cmd, folder, tag):
    """Runs cmd under callgrind; returns (instructions, checksum line)."""
    out_file = os.path.join(folder, "callgrind." + tag)
    proc = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file] + cmd,
        capture_output=True, text=True, cwd=HERE)
    if proc.returncode != 0:
        sys.stderr.write(proc.stderr)
        fail(f"{tag} exited with status {proc.returncode}")
    m = re.search(r"refs:\s*([\d,]+)", proc.stderr)
    if not m:
        fail(f"{tag}: no instruction count in valgrind's report")
    return int(m.group(1).replace(",", "")), checksum_line(proc.stdout)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--quarn", default=os.path.join(HERE, "..", "..", "build", "quarn-view"))
    ap.add_argument("--only", default="")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args()
    quarn = os.path.abspath(args.quarn)
    names = sorted(SHORTENED)
    if args.only:
        wanted = args.only.split(",")
        unknown = [n for n in wanted if n not in SHORTENED]
        if unknown:
            fail("unknown programs: " + ", ".join(unknown))
        names = [n for n in names if n in wanted]

    with tempfile.TemporaryDirectory() as folder:
        jobs = {("startup", "qn"): [quarn, "--do", ""],
                ("startup", "py"): [PYTHON, os.path.join(HERE, "empty.py")]}
        for n in names:
            qn_old, qn_new, py_old, py_new = SHORTENED[n]
            jobs[(n, "qn")] = [quarn, shortened(n, ".qn", qn_old, qn_new, folder)]
            jobs[(n, "py")] = [PYTHON, shortened(n, ".py", py_old, py_new, folder)]
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = {k: pool.submit(count, cmd, folder, f"{k[0]}.{k[1]}") for k, cmd in jobs.items()}
            results = {k: f.result() for k, f in futures.items()}

    base_qn, base_py = results[("startup", "qn")][0], results[("startup", "py")][0]
    print("| program | quarn (M) | python3 (M) | quarn net (M) | python3 net (M) | quarn/python3 net |")
    print("|---|---|---|---|---|---|")
    print(f"| startup | {base_qn / 1e6:.1f} | {base_py / 1e6:.1f} |  |  | {base_qn / base_py:.2f} |")
    logs = []
    for n in names:
        (qn, qn_sum), (py, py_sum) = results[(n, "qn")], results[(n, "py")]
        if qn_sum != py_sum:
            fail(f"{n}: quarn printed '{qn_sum}', python3 printed '{py_sum}'")
        net_qn, net_py = qn - base_qn, py - base_py
        ratio = net_qn / net_py
        logs.append(math.log(ratio))
        print(f"| {n} | {qn / 1e6:.1f} | {py / 1e6:.1f} | {net_qn / 1e6:.1f} | {net_py / 1e6:.1f} | {ratio:.2f} |")
    if logs:
        print(f"| geometric mean |  |  |  |  | {math.exp(sum(logs) / len(logs)):.2f} |")
    print()
    print("Millions of instructions under callgrind; net counts leave out each interpreter's "
          "start-up (its empty program); a ratio below 1 means QUARN executes fewer.")


if __name__ == "__main__":
    main()
