#!/usr/bin/env python3
"""Peer benchmarks: the same programs in QUARN, Python 3, Perl 5, Tcl 8.6 and Lua 5.4.

Every program NAME.qn in this folder has NAME.py, NAME.pl, NAME.tcl and NAME.lua beside it
doing the same work with the same algorithm and printing the same checksum line (the last
line of its output). The driver runs each program in each language RUNS times (the languages
taking turns run by run), checks that all languages printed the same checksum (and stops
with status 1 when one did not), keeps the best time of each, and prints a table of seconds
with QUARN's time divided by each peer's, and the geometric mean of those ratios per peer.

Start-up is measured apart: `quarn-view --do ""` against each peer's empty program, the
best of many single starts.

The memory program (mem.qn / mem.py) makes and drops ten million short strings and blocks;
the driver reports the peak resident set of QUARN and of Python doing it.

Times are CPU seconds (user + system) of the child by default: the machine is shared, and
CPU time suffers less than wall time from other processes competing for the cores.
`--clock wall` measures elapsed time instead.

Usage: run.py [--quarn build/quarn-view] [--runs 3] [--only fib,loop] [--langs qn,py]
              [--clock cpu|wall] [--no-memory] [--markdown FILE]
"""
import argparse
import math
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# Language key, column title, command prefix. The peers are the Debian interpreters.
PEERS = [
    ("py", "python3", ["/usr/bin/python3"]),
    ("pl", "perl", ["/usr/bin/perl"]),
    ("tcl", "tcl8.6", ["/usr/bin/tclsh8.6"]),
    ("lua", "lua5.4", ["/usr/bin/lua5.4"]),
]
STARTUP_STARTS = 20  # single starts per run for the start-up row
MEMORY_PROGRAM = "mem"


def run_once(cmd, clock, cwd=HERE):
    """Runs cmd in cwd; returns (seconds, peak RSS in KiB, stdout text, exit status)."""
    t0 = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd)
    # Read the pipes before reaping, so a chatty child cannot block on a full pipe.
    out, err = proc.stdout.read(), proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    wall = time.perf_counter() - t0
    cpu = usage.ru_utime + usage.ru_stime
    text = out.decode("utf-8", "replace")
    if proc.returncode != 0:
        sys.stderr.write(err.decode("utf-8", "replace"))
    return (cpu if clock == "cpu" else wall), usage.ru_maxrss, text, proc.returncode


def checksum_line(text):
    lines = [l.strip() for l in text.splitlines() if l.strip()]
    return lines[-1] if lines else ""


def own_peak_kib(text):
    """The peak RSS a memory program reports of itself ("peak-kib N"), or None."""
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == "peak-kib" and parts[1].isdigit() and int(parts[1]) > 0:
            return int(parts[1])
    return None


def fail(msg):
    sys.stderr.write("** bench: " + msg + "\n")
    sys.exit(1)


def program_names():
    names = sorted(f[:-3] for f in os.listdir(HERE) if f.endswith(".qn"))
    return [n for n in names if n != MEMORY_PROGRAM]


def measure_program(name, langs, quarn, runs, clock):
    """Best time per language, after checking every language's checksum. The runs take
    turns (one of each language, then the next round), so a slow spell of the machine
    falls on every language alike instead of on whichever ran during it."""
    paths = {}
    for key, _ in langs:
        paths[key] = os.path.join(HERE, name + "." + key)
        if not os.path.exists(paths[key]):
            fail(f"{name}: {name}.{key} is missing")
    best, sums = {}, {}
    for _ in range(runs):
        for key, cmd in langs:
            t, _, text, rc = run_once(cmd + [paths[key]], clock)
            if rc != 0:
                fail(f"{name}.{key} exited with status {rc}")
            best[key] = min(best.get(key, t), t)
            sums.setdefault(key, checksum_line(text))
    reference = sums[langs[0][0]]
    wrong = {k: v for k, v in sums.items() if v != reference}
    if wrong or not reference:
        fail(f"{name}: checksums differ: " + "; ".join(f"{k}: '{v}'" for k, v in sums.items()))
    return best, reference


def measure_startup(langs, quarn, runs, clock):
    """The best of many single starts per language, taking turns as above."""
    cmds = {}
    for key, cmd in langs:
        cmds[key] = cmd + ["--do", ""] if key == "qn" else cmd + [os.path.join(HERE, "empty." + key)]
    best = {}
    for _ in range(runs * STARTUP_STARTS):
        for key, _ in langs:
            t, _, _, rc = run_once(cmds[key], clock)
            if rc != 0:
                fail(f"start-up of {key} exited with status {rc}")
            best[key] = min(best.get(key, t), t)
    return best


def fmt_seconds(t):
    return f"{t:.3f}" if t < 10 else f"{t:.2f}"


def table(rows, langs, clock):
    """Rows of (name, {key: seconds}); returns the table as markdown lines."""
    peer_keys = [k for k, _ in langs if k != "qn"]
    titles = {k: t for k, t, _ in PEERS}
    titles["qn"] = "quarn"
    head = ["program"] + [titles[k] for k, _ in langs] + [f"quarn/{titles[k]}" for k in peer_keys]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    logs = {k: [] for k in peer_keys}
    for name, best in rows:
        cells = [name] + [fmt_seconds(best[k]) for k, _ in langs]
        for k in peer_keys:
            r = best["qn"] / best[k] if best[k] > 0 else float("inf")
            logs[k].append(math.log(r) if r > 0 else 0.0)
            cells.append(f"{r:.2f}")
        lines.append("| " + " | ".join(cells) + " |")
    geo = ["geometric mean"] + [""] * len(langs)
    for k in peer_keys:
        geo.append(f"{math.exp(sum(logs[k]) / len(logs[k])):.2f}" if logs[k] else "")
    lines.append("| " + " | ".join(geo) + " |")
    lines.append("")
    lines.append(f"Seconds are the best of the runs ({'CPU user+system' if clock == 'cpu' else 'wall'} time "
                 "of the child); a ratio below 1 means QUARN is faster than that peer.")
    return lines


def memory(quarn, clock):
    lines = ["| program | language | seconds | peak RSS (MiB) | checksum |", "|---|---|---|---|---|"]
    sums = {}
    for key, cmd in [("qn", quarn), ("py", ["/usr/bin/python3"])]:
        t, rss, text, rc = run_once(cmd + [os.path.join(HERE, MEMORY_PROGRAM + "." + key)], clock)
        if rc != 0:
            fail(f"{MEMORY_PROGRAM}.{key} exited with status {rc}")
        sums[key] = checksum_line(text)
        # The child's rusage peak includes the memory of this runner, which it was forked
        # from before it exec'd; the program's own high-water mark is the true figure.
        rss = own_peak_kib(text) or rss
        lines.append(f"| {MEMORY_PROGRAM} | {'quarn' if key == 'qn' else 'python3'} | {fmt_seconds(t)} | "
                     f"{rss / 1024:.1f} | {sums[key]} |")
    if sums["qn"] != sums["py"]:
        fail(f"{MEMORY_PROGRAM}: checksums differ: {sums}")
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--quarn", default=os.path.join(HERE, "..", "..", "build", "quarn-view"))
    ap.add_argument("--runs", type=int, default=int(os.environ.get("RUNS", "3")))
    ap.add_argument("--only", default="", help="comma-separated program names")
    ap.add_argument("--langs", default="", help="comma-separated: qn,py,pl,tcl,lua")
    ap.add_argument("--clock", choices=["cpu", "wall"], default=os.environ.get("CLOCK", "cpu"))
    ap.add_argument("--no-memory", action="store_true")
    ap.add_argument("--markdown", default="", help="also write the tables to this file")
    args = ap.parse_args()

    quarn = [os.path.abspath(args.quarn)]
    if not os.access(quarn[0], os.X_OK):
        fail(f"{quarn[0]} is not built")
    langs = [("qn", quarn)] + [(k, cmd) for k, _, cmd in PEERS]
    if args.langs:
        wanted = args.langs.split(",")
        langs = [l for l in langs if l[0] in wanted or l[0] == "qn"]
    for key, cmd in langs[1:]:
        if not os.access(cmd[0], os.X_OK):
            fail(f"{cmd[0]} is missing (make bench installs it)")
    names = program_names() + ["startup"]
    if args.only:
        names = [n for n in names if n in args.only.split(",")]

    rows = []
    for name in names:
        if name == "startup":
            best = measure_startup(langs, quarn, args.runs, args.clock)
            print(f"  startup   " + "  ".join(f"{k}={best[k]:.4f}" for k, _ in langs), flush=True)
        else:
            best, sum_line = measure_program(name, langs, quarn, args.runs, args.clock)
            print(f"  {name:<9} " + "  ".join(f"{k}={best[k]:.3f}" for k, _ in langs) + f"   [{sum_line}]",
                  flush=True)
        rows.append((name, best))

    out = ["", f"QUARN against its peers, best of {args.runs} runs", ""] + table(rows, langs, args.clock)
    if not args.no_memory:
        out += ["", "Memory: ten million short strings and blocks made and dropped", ""] + memory(quarn, args.clock)
    text = "\n".join(out)
    print(text)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    main()
