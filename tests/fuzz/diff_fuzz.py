#!/usr/bin/env python3
"""Differential fuzzer: the evaluator's shortcuts against its general way.

Usage:
    python3 tests/fuzz/diff_fuzz.py [--exe build-san/quarn-view] [--minutes 10] [--seed N]
                                    [--out fuzz-out] [--batch 8]
    python3 tests/fuzz/diff_fuzz.py --replay FILE.qn    # run one saved script both ways

Mutants are made as the whole-script fuzzer makes them (script_fuzz.py), each wrapped so
that its result, or the error it raised, is printed. Every script runs twice: as usual,
and with Q2_PLAIN_EVAL set, where the evaluator takes the general way everywhere (no
integer operation or branch run without its native, no frame lent to a call, no object
layout shared, no native twin). Both runs must print the same; a script whose outputs
differ is saved under --out with both outputs. Mutants naming words whose results differ
from run to run (the clock, random numbers, memory statistics) are dropped.
"""
import atexit
import hashlib
import os
import random
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import script_fuzz as sf  # noqa: E402

# A scratch folder of its own, so this runs beside the other fuzzers (removed at exit).
sf.WORK = "/tmp/qdiff-work-%d" % os.getpid()
atexit.register(shutil.rmtree, sf.WORK, True)

# Words whose results depend on the moment or the machine, not on the script.
UNSTABLE = re.compile(r"(?<![\w?!~*+=<>&|.-])(now|random|stats|recycle|precise|delta-time|dt|"
                      r"time-of|speed\?|checksum/secure|what-dir|list-dir|exists\?|ls|pwd|"
                      r"modified\?|info\?|size\?)(?![\w?!~*+=<>&|.-])", re.I)


# --- programs made from the evaluator's own constructs --------------------------------
# The mutants of the whole-script fuzzer are mostly natives called with odd arguments; the
# shortcuts are in expressions, calls, branches, frames, paths and objects, so half the
# batches are small programs built from those, with words that change what they name.

INTS = ["0", "1", "2", "-1", "3", "7", "10", "100", "2147483647", "-2147483648",
        "9223372036854775807", "-9223372036854775808", "4294967296"]
OPS = ["+", "-", "*", "<", ">", "=", "<>", "<=", ">=", "//", "/", "and", "or"]
PREFIX2 = ["add", "subtract", "multiply", "remainder", "min", "max", "equal?", "lesser?",
           "greater?"]
PREFIX1 = ["negate", "abs", "even?", "zero?", "odd?", "not", "form", "to-integer"]
VARS = ["a", "b", "c", "n"]


class Program:
    def __init__(self, rng):
        self.rng = rng
        self.callable = ()

    def pick(self, items):
        return self.rng.choice(items)

    def expr(self, d, scope):
        r = self.rng.random()
        if d <= 0 or r < 0.18:
            return self.pick(INTS) if self.rng.random() < 0.5 else self.pick(scope)
        if r < 0.22:
            return self.pick(["1.5", "-0.5", "$2", "none", "true", "\"s\"", "#\"c\"", "1x2"])
        if r < 0.40:
            return "%s %s %s" % (self.operand(d, scope), self.pick(OPS), self.operand(d, scope))
        if r < 0.46:
            return "%s %s %s %s %s" % (self.operand(d, scope), self.pick(OPS), self.operand(d, scope),
                                       self.pick(OPS), self.operand(d, scope))
        if r < 0.52:
            return "%s %s %s" % (self.pick(PREFIX2), self.operand(d, scope), self.operand(d, scope))
        if r < 0.56:
            return "%s %s" % (self.pick(PREFIX1), self.operand(d, scope))
        if r < 0.66:
            return "either %s %s %s" % (self.expr(d - 1, scope), self.branch(d, scope),
                                        self.branch(d, scope))
        if r < 0.70:
            return "if %s %s" % (self.expr(d - 1, scope), self.branch(d, scope))
        if r < 0.72:
            return "unless %s %s" % (self.expr(d - 1, scope), self.branch(d, scope))
        if r < 0.80:
            return self.call(d, scope)
        if r < 0.83:
            return "(%s: %s)" % (self.pick(VARS), self.expr(d - 1, scope))
        if r < 0.86:
            return self.pick(["o/x", "o/y", "blk/2", "o/f 3", "p/x"])
        if r < 0.88:
            return "do [%s]" % self.expr(d - 1, scope)
        if r < 0.90:
            return "any [%s %s]" % (self.expr(d - 1, scope), self.expr(d - 1, scope))
        if r < 0.92:
            return "all [%s %s]" % (self.expr(d - 1, scope), self.expr(d - 1, scope))
        if r < 0.94:
            return "catch [if %s [throw %s] %s]" % (self.expr(d - 1, scope), self.expr(d - 1, scope),
                                                     self.expr(d - 1, scope))
        if r < 0.96:
            return "first reduce [%s %s]" % (self.expr(d - 1, scope), self.expr(d - 1, scope))
        if r < 0.975:
            return "apply :g [%s %s]" % (self.expr(d - 1, scope), self.expr(d - 1, scope))
        if r < 0.99:
            # The library's joins, extract and replace, run by their native twins.
            x, y = self.operand(d - 1, scope), self.operand(d - 1, scope)
            return self.pick([
                "rejoin [%s \"-\" %s]" % (x, y), "rejoin [o/x %s]" % x, "rejoin [blk %s]" % x,
                "ajoin [%s %s]" % (x, y), "reform [%s o/y]" % x, "join \"s\" [%s %s]" % (x, y),
                "extract blk 2", "extract/index blk 2 2", "extract form %s 2" % x,
                "replace/all copy \"a1b1\" \"1\" form %s" % x, "replace/all/tail copy \"xAxa\" \"a\" \"-\""])
        return "(%s %s)" % (self.expr(d - 1, scope), self.expr(d - 1, scope))

    def operand(self, d, scope):
        r = self.rng.random()
        if r < 0.45:
            return self.pick(INTS) if self.rng.random() < 0.4 else self.pick(scope)
        if r < 0.75:
            return "(%s)" % self.expr(d - 1, scope)
        if r < 0.85:
            return self.pick(["o/x", "blk/1", "p/y"])
        return self.call(d, scope)

    def branch(self, d, scope):
        r = self.rng.random()
        if r < 0.7:
            return "[%s]" % self.expr(d - 1, scope)
        if r < 0.8:
            return "[%s %s]" % (self.expr(d - 1, scope), self.expr(d - 1, scope))
        if r < 0.9:
            return self.operand(d, scope)  # not a block: the value itself
        return self.pick(["[]", "[return 5]", "[exit]", "[break]", "[throw 9]"])

    def call(self, d, scope):
        e = lambda: self.operand(d - 1, scope)  # noqa: E731
        forms = [lambda: "rec %s" % self.pick(["0", "1", "3", "5", "n", "-1"])]
        # A body calls only the functions defined before it (no endless recursion).
        if "f" in self.callable:
            forms += [lambda: "f %s" % e(), lambda: "f %s" % e(), lambda: "do :f %s" % e()]
        if "g" in self.callable:
            forms += [lambda: "g %s %s" % (e(), e()), lambda: "g/r %s %s %s" % (e(), e(), e()),
                      lambda: "g %s %s /r %s" % (e(), e(), e())]
        if "h" in self.callable:
            forms += [lambda: "h %s" % e()]
        return self.pick(forms)()

    def statement(self, scope):
        r = self.rng.random()
        if r < 0.5:
            return "%s: %s" % (self.pick(VARS), self.expr(3, scope))
        if r < 0.6:
            # A word that changes what it names: an operator, a native, a function.
            return self.pick([
                "+: :subtract", "-: :add", "*: :add", "set '< :greater?", "either: :if",
                "add: :multiply", "f: :negate", "f: func [n] [n * 2]", "g: :add",
                "insert: func [s v] [s]", "form: :mold", "copy: func [v] [\"c\"]",
                "unset 'a", "a: none", "a: \"x\"", "a: :add", "a: [1 2]", "n: 1.5",
                "o: make object! [x: \"s\" y: 2 f: func [v] [v]]", "p: o",
                "change body-of :f [a]", "insert body-of :rec [n: n + 1]",
                "append blk %s" % self.pick(INTS), "remove blk", "blk: []",
                "o/x: %s" % self.expr(2, scope), "blk/2: %s" % self.expr(2, scope),
                "p: make object! [x: 5 y: %s]" % self.expr(2, scope),
                # Blocks bound to a call's frame, read after the call has returned.
                "fb: func [n] [[n + 1]] a: do fb 3",
                "fc: func [n /local q] [q: n * 2 [q]] b: reduce fc 4",
                # An error inside a nested call of the same function, caught further out.
                "rt: func [n] [either n > 2 [n + \"x\"] [attempt [rt n + 1] n]] c: rt 0",
                # Objects made from one spec block while it changes.
                "spec: [x: 1 y: 2] o: make object! spec append spec [z: 3] "
                "p: make object! spec change spec [w:] a: make object! spec",
                "repeat k 3 [p: make object! [x: k y: k * 2] a: p/x + p/y]",
                "repeat k 3 [spec: [x: 1] if k = 2 [append spec [y: 2]] p: make object! spec]",
                # Functions whose frames grow, or that use the frame of another.
                "fe: func [n] [do bind [n + 1] 'n] a: fe 3",
                "fu: func [n] [use [m] [m: n * 3 m]] b: fu 4"])
        if r < 0.7:
            return "repeat k %s [%s: %s]" % (self.pick(["0", "3", "n"]), self.pick(VARS),
                                             self.expr(2, scope + ["k"]))
        if r < 0.75:
            return "while [%s] [%s: %s]" % (self.expr(2, scope), self.pick(VARS),
                                            self.expr(2, scope))
        return self.expr(3, scope)

    def body(self, scope, callable):
        self.callable = callable
        return self.expr(3, scope)

    def source(self):
        defs = [
            "a: 1 b: 2 c: 3 n: 4 blk: [1 2 3]",
            "o: make object! [x: 1 y: 2 f: func [v] [v + x]] p: make object! [x: 5 y: 6]",
            "rec: func [n] [either n < 1 [0] [n + rec n - 1]]",
            "f: func [n] [%s]" % self.body(["n", "a", "b"], ()),
            "g: func [x y /r z /local t] [t: %s either r [t + z] [t]]"
            % self.body(["x", "y", "a"], ("f",)),
            "h: func [n /local a] [a: %s a]" % self.body(["n", "a", "c"], ("f", "g")),
        ]
        self.callable = ("f", "g", "h")
        stmts = [self.statement(VARS) for _ in range(self.rng.choice([1, 2, 3, 5]))]
        # The words an earlier program of the batch may have made name something else.
        return " ".join([RESTORE] + defs + stmts + ["reduce [a b c n]"])


# The words programs redefine, kept at the start of a batch and put back before each.
CHANGED = "+ - * < either if add subtract f g insert form copy"
KEEP = "f: g: none changed-words: reduce [%s]" % " ".join(":" + w for w in CHANGED.split())
RESTORE = "set [%s] changed-words" % CHANGED


def wrap(mutant):
    # The mutant's value molded (an error with all its fields, where it was raised among
    # them), or a mark when it has none. It runs as the body of a function inside a loop
    # inside a function inside a loop, so a stray `exit`, `return` or `break` ends only the
    # mutant, even one an error left pending past the `try` (a signal is not unwound).
    return ("r: none loop 1 [do does [loop 1 [r: try [do does [%s]]]]] attempt [print either "
            "value? 'r [mold/all either error? :r [disarm :r] [:r]] [\"~unset~\"]]" % mutant)


def batch_script(mutants):
    lines = ["QUARN [Title: \"diff\"]", KEEP]
    for i, m in enumerate(mutants):
        lines.append("print \"~%d~\"" % i)
        lines.append(wrap(m))
    return "\n".join(lines) + "\n"


def run(exe, text, timeout, plain):
    """Runs the script once; returns its output (stdout then stderr), or None on a hang
    or a crash (the whole-script fuzzer looks for those)."""
    ran = sf.launch(exe, text, timeout, {"Q2_PLAIN_EVAL": "1"} if plain else None)
    if ran is None or ran[2] < 0 or ran[2] >= 128:
        return None
    return ran[0] + b"\n--- stderr ---\n" + ran[1]


def differs(exe, text, timeout):
    """Both outputs when they differ, else None."""
    a = run(exe, text, timeout, False)
    if a is None:
        return None
    b = run(exe, text, timeout, True)
    if b is None or a == b:
        return None
    # The general way takes more of the stack per call, so recursion runs out of it at
    # another depth: what was printed before the overflow differs, not the evaluation.
    if b"stack-overflow" in a or b"stack-overflow" in b:
        return None
    return a, b


def first_difference(a, b):
    al, bl = a.split(b"\n"), b.split(b"\n")
    for i in range(max(len(al), len(bl))):
        x = al[i] if i < len(al) else b"<none>"
        y = bl[i] if i < len(bl) else b"<none>"
        if x != y:
            return x[:300], y[:300]
    return b"", b""


def main():
    args = sf.parse_fuzz_args(batch=8, timeout=10)
    exe = os.path.abspath(args.exe)
    os.makedirs(args.out, exist_ok=True)
    sf.fresh_work()
    if args.replay:
        with open(args.replay, encoding="latin-1") as f:
            text = f.read()
        if not sf.is_safe(text):
            print("refused: the script names a word that could reach outside")
            return 2
        d = differs(exe, text, args.timeout)
        if not d:
            print("same output both ways")
            return 0
        x, y = first_difference(*d)
        print("usual: %r\nplain: %r" % (x, y))
        return 1
    rng = random.Random(args.seed)
    snippets = [s for s in sf.load_snippets() if not UNSTABLE.search(s)]
    names = [n for n in sf.native_names(exe) if not UNSTABLE.search(n)]
    print("seed %d, %d snippets, %d native names" % (args.seed, len(snippets), len(names)))
    mut = sf.Mutator(rng, snippets, names)
    deadline = time.time() + args.minutes * 60
    runs = found = 0
    seen = set()
    while time.time() < deadline:
        if rng.random() < 0.5:
            batch = [Program(rng).source() for _ in range(args.batch)]
        else:
            batch = [m for m in sf.make_mutants(mut, args.batch) if not UNSTABLE.search(m)]
        if not batch:
            continue
        runs += 1
        d = differs(exe, batch_script(batch), args.timeout)
        if not d:
            continue
        # The one mutant that differs alone, when there is one.
        culprit, diff = batch_script(batch), d
        for m in batch:
            d1 = differs(exe, batch_script([m]), args.timeout)
            if d1:
                culprit, diff = batch_script([m]), d1
                break
        x, y = first_difference(*diff)
        key = re.sub(rb"\d+", b"N", x[:60] + b"|" + y[:60])
        if key in seen:
            continue
        seen.add(key)
        found += 1
        tag = hashlib.sha1(key).hexdigest()[:10]
        with open(os.path.join(args.out, "diff-%s.qn" % tag), "w", encoding="latin-1",
                  errors="replace") as f:
            f.write(culprit)
        with open(os.path.join(args.out, "diff-%s.txt" % tag), "wb") as f:
            f.write(b"=== usual ===\n" + diff[0][-20000:] + b"\n=== plain ===\n" + diff[1][-20000:])
        print("NEW %s usual: %r plain: %r" % (tag, x[:120], y[:120]), flush=True)
    print("%d runs, %d distinct differences" % (runs, found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
