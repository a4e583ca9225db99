#!/usr/bin/env python3
"""Mutation fuzzer for whole scripts: looks for crashes of the interpreter on odd input.

Usage:
    python3 tests/fuzz/script_fuzz.py [--exe build-san/quarn-view] [--minutes 10]
                                      [--seed N] [--out fuzz-out] [--batch 8]
    python3 tests/fuzz/script_fuzz.py --replay FILE.qn    # run one saved script
    add --gc-stress 97 to run the collector every 97 allocations (slower, finds objects
    the collector cannot see)

It takes the typed lines of tests/lang/*.qnt and the example scripts of examples/*.qn,
mutates them (splices blocks from other snippets, swaps words for other native names,
puts odd literals in place of literals, nests deeply, adds refinements) and runs each
mutant in a fresh interpreter with a time limit. A QUARN error is a correct answer to bad
input; a signal, a sanitizer report, an uncaught C++ exception or a hang is a crash. Loops
run under Q2_LOOP_LIMIT, so a hang left is one that ignores that limit (or very slow
work). Each distinct crash (by its top stack frames) is saved under the --out folder
(default fuzz-out/, ignored by git) with the script that caused it.

Safety: mutants run in a fresh scratch folder (/tmp/qfuzz-work) with HOME pointing there,
without a network (`unshare -n` when it works), and any mutant that names a word able to
touch the outside world (files, processes, windows, the network, the environment) is
dropped before it runs. Run one fuzzer at a time, niced.
"""
import argparse
import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WORK = "/tmp/qfuzz-work"

# Words whose use could reach outside the scratch folder. A token is dropped when it equals
# one of these, or when one of its path parts does.
DENY_WORDS = set("""
delete delete-dir rename write write-io write-user save save-user make-dir call launch run
browse do-browser set-browser-path open close read-io update query connected? set-modes
change-dir cd in-dir kill secure set-env echo wait view show layout unview hide alert
request-file local-request-file request request-dir request-pass request-text request-list
request-date request-color send resend connect import import-email upgrade access-os
create-link set-net set-user-name cp rm do-events init-view-system routine library
port! port ports make-routine struct! stylize set-face license ask confirm input input? more
halt system trace queue-boot free-boot do-boot protect-system usage about net-error
""".split())
# Word stems: any word containing one of these is dropped too.
DENY_STEMS = ("write", "delete", "rename", "request", "launch", "browse", "routine", "library",
              "port", "connect", "secure", "view", "env", "dir", "save", "echo", "call")
# Raw texts refused anywhere in a mutant (urls, absolute or parent paths, schemes).
DENY_TEXT = re.compile(
    r"://|%/|%\.\.|%~|%\"|\.\./|\b(https?|ftp|tcp|udp|dns|smtp|pop|mailto|file|daytime|"
    r"finger|whois|nntp|esmtp|console|clipboard)\b", re.I)
WORD_RE = re.compile(r"[A-Za-z!?*+\-=<>~&|_.][A-Za-z0-9!?*+\-=<>~&|_.']*")


def is_safe(text):
    if DENY_TEXT.search(text):
        return False
    for w in WORD_RE.findall(text):
        w = w.lower().strip("'.:")
        for part in w.split("/"):
            if part in DENY_WORDS:
                return False
        for stem in DENY_STEMS:
            if stem in w:
                return False
    return True


# --- tokens ------------------------------------------------------------------------------

def tokenize(text):
    """Splits script text into tokens: strings, binaries, brackets and plain tokens."""
    toks, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c.isspace():
            i += 1
            continue
        if c == ";":
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if c in "[]()":
            toks.append(c)
            i += 1
            continue
        if c == '"' or (c == "#" and i + 1 < n and text[i + 1] == '"'):
            j = i + (2 if c == "#" else 1)
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "^" else 1
            toks.append(text[i:j + 1])
            i = j + 1
            continue
        if c == "{" or (c == "#" and i + 1 < n and text[i + 1] == "{"):
            j, depth = i + (1 if c == "{" else 2), 1
            while j < n and depth:
                if text[j] == "^":
                    j += 1
                elif text[j] == "{":
                    depth += 1
                elif text[j] == "}":
                    depth -= 1
                j += 1
            toks.append(text[i:j])
            i = j
            continue
        j = i
        while j < n and not text[j].isspace() and text[j] not in "[]()\"{;":
            j += 1
        if j == i:
            j = i + 1
        toks.append(text[i:j])
        i = j
    return toks


def untokenize(toks):
    return " ".join(toks)


def groups(toks):
    """Spans (start, end) of every balanced bracket group and every single token."""
    spans, stack = [], []
    for i, t in enumerate(toks):
        if t in "[(":
            stack.append(i)
        elif t in "])":
            if stack:
                spans.append((stack.pop(), i + 1))
        else:
            spans.append((i, i + 1))
    return spans


ODD_LITERALS = [
    "0", "-0", "1", "-1", "2147483647", "-2147483648", "2147483648", "-2147483649",
    "9223372036854775807", "-9223372036854775808", "99999999999999999999", "4294967296",
    "0.0", "-0.0", "1e308", "-1e308", "1e-320", "1e400", "0.5", "-0.5",
    "(1e308 * 10)", "((1e308 * 10) - (1e308 * 10))",  # infinity, NaN
    "\"\"", "{}", "[]", "()", "#{}", "none", "#[none]", "#[unset!]", "()", "true", "false",
    "on", "off", "#\"^@\"", "#\"^(FF)\"", "#\"^/\"", "\"^@\"", "\"^(FF)^(00)\"",
    "0x0", "-1x-1", "2147483647x2147483647", "-2147483648x0", "1.2.3.4.5.6.7.8.9.10",
    "0.0.0", "255.255.255", "$0", "-$1", "$99999999999999", "0:00", "-0:00:01",
    "99999999:00", "1-Jan-0000", "31-Dec-9999", "29-Feb-2001", "1-Jan-2000/25:00",
    "%a.txt", "%", "%\"\"", "a@b", "@", "#", "#abc", "<>", "<a", "'a", ":a", "a:", "/a",
    "integer!", "block!", "none!", "unset!", "error!", "object!", "function!", "native!",
    "datatype!", "bitset!", "image!", "hash!", "list!", "any-type!", "number!", "series!",
    "make bitset! 0", "make bitset! -1", "make bitset! #{FF}", "make image! 0x0",
    "make image! 2x2", "make hash! []", "make list! []", "make object! []",
    "make block! -1", "make string! -1", "make block! 0", "make string! 2147483647",
    "make error! \"x\"", "make error! []", "make function! [] []", "func [] []",
    "does [1]", "func [a /b c] [a]", "context [a: 1]", "first [a/b]", "first [:a]",
    "first ['a]", "first [a:]", "first [a/b:]", "first [:a/b]", "first ['a/b]",
    "first [/a]", "to-path []", "to-word \"\"", "#[object! []]", "#[block! [1 2] 3]",
    "#[string! \"ab\" 5]", "#[datatype! integer!]", "#[function! [] []]",
    "tail [1 2 3]", "tail \"abc\"", "skip [1 2 3] 5", "at \"abc\" -5", "back head [1]",
    "next tail #{01}", "clear [1]", "copy []", "()", "(1 / 0)", "[[[[]]]]",
    "unset 'x", "get/any 'unset-word-x", "make none! none", "does [throw 1]",
    "does [exit]", "does [return 1]", "func [x] [x]", "1.0E+15", "1%", "-1e-300",
]

REFINEMENTS = ["/part", "/dup", "/only", "/deep", "/skip", "/all", "/any", "/case", "/with",
               "/tail", "/last", "/reverse", "/into", "/local", "/seed", "/match", "/lines",
               "/head", "/auto", "/compare", "/next", "/set", "/hex", "/base", "/string",
               "/binary", "/types", "/words", "/new", "/copy", "/info", "/to", "/local"]


class Mutator:
    def __init__(self, rng, snippets, names):
        self.rng = rng
        self.snippets = snippets
        self.names = names

    def pick_snippet_tokens(self):
        return tokenize(self.rng.choice(self.snippets))

    def random_group(self):
        toks = self.pick_snippet_tokens()
        sp = groups(toks)
        if not sp:
            return ["1"]
        a, b = self.rng.choice(sp)
        return toks[a:b]

    def odd_literal(self):
        r = self.rng.random()
        if r < 0.08:
            d = self.rng.choice([50, 500, 5000, 100000])
            o, c = self.rng.choice([("[", "]"), ("(", ")")])
            return tokenize(o * d + self.rng.choice(["", "1", "x"]) + c * d)
        if r < 0.14:
            n = self.rng.choice([1000, 70000, 1 << 20])
            return ['"' + self.rng.choice(["a", "^/", "^@", "%", "^(FF)", "xy"]) * (n // 2) + '"']
        if r < 0.18:
            return tokenize("to block! " + str(self.rng.choice([0, 1, 1000, -1])))
        return tokenize(self.rng.choice(ODD_LITERALS))

    def argument(self):
        r = self.rng.random()
        if r < 0.45:
            return self.odd_literal()
        if r < 0.8:
            return self.random_group()
        if r < 0.9:
            return ["("] + self.call_expression() + [")"]
        return [self.rng.choice(self.names)]

    def call_expression(self):
        """A native name, maybe refined, followed by a few arguments of any kind."""
        name = self.rng.choice(self.names)
        for _ in range(self.rng.choice([0, 0, 1, 1, 2])):
            name += self.rng.choice(REFINEMENTS)
        toks = [name]
        for _ in range(self.rng.choice([1, 2, 2, 3, 3, 4])):
            toks += self.argument()
        return toks

    def mutate(self, toks):
        rng = self.rng
        toks = list(toks)
        for _ in range(rng.choice([1, 1, 1, 2, 2, 3, 5])):
            sp = groups(toks)
            op = rng.random()
            if not sp:
                toks = self.random_group()
                continue
            a, b = rng.choice(sp)
            if op < 0.22:  # a word for another native name
                idx = [i for i, t in enumerate(toks) if re.match(r"^[a-z][\w?!~*+-]*$", t)]
                i = rng.choice(idx) if idx else a
                toks[i:i + 1] = [rng.choice(self.names)]
            elif op < 0.42:  # a literal (or any group) for an odd value
                toks[a:b] = self.odd_literal()
            elif op < 0.6:  # a group from another snippet
                toks[a:b] = self.random_group()
            elif op < 0.68:  # insert a group from another snippet
                toks[a:a] = self.random_group()
            elif op < 0.74:  # drop a group (may leave a native short of arguments)
                del toks[a:b]
            elif op < 0.8:  # duplicate a group
                toks[a:a] = toks[a:b]
            elif op < 0.88:  # add a refinement to a word
                idx = [i for i, t in enumerate(toks) if re.match(r"^[a-z][\w?!~*+-]*$", t)]
                if idx:
                    i = rng.choice(idx)
                    toks[i] = toks[i] + rng.choice(REFINEMENTS)
            elif op < 0.93:  # wrap a group in a block or paren
                o, c = rng.choice([("[", "]"), ("(", ")")])
                toks[a:b] = [o] + toks[a:b] + [c]
            elif op < 0.96:  # unbalance brackets
                toks.insert(rng.randrange(len(toks) + 1), rng.choice(["[", "]", "(", ")"]))
            else:  # set-word / get-word / lit-word forms
                idx = [i for i, t in enumerate(toks) if re.match(r"^[a-z][\w?!~*+-]*$", t)]
                if idx:
                    i = rng.choice(idx)
                    toks[i] = rng.choice([":" + toks[i], "'" + toks[i], toks[i] + ":"])
        return toks


# --- sources ---------------------------------------------------------------------------

def load_snippets():
    snippets = []
    lang = os.path.join(ROOT, "tests", "lang")
    for name in sorted(os.listdir(lang)):
        if name.endswith(".qnt"):
            with open(os.path.join(lang, name), encoding="latin-1") as f:
                for line in f:
                    if line.startswith(">> "):
                        snippets.append(line[3:].rstrip("\n"))
    ex = os.path.join(ROOT, "examples")
    for name in sorted(os.listdir(ex)):
        if name.endswith(".qn"):
            with open(os.path.join(ex, name), encoding="latin-1") as f:
                text = f.read()
            body = text.split("]", 1)[1] if text.startswith("QUARN") else text
            # Each top-level statement group of the example as a snippet of its own.
            for chunk in re.split(r"\n\s*\n", body):
                if chunk.strip():
                    snippets.append(chunk)
    return [s for s in snippets if is_safe(s)]


def native_names(exe):
    proc = subprocess.run(
        [exe, "-q", "--do",
         "foreach w first system/words [if any-function? get/any in system/words w "
         "[prin w prin \" \"]]"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60, cwd=WORK, env=run_env())
    words = proc.stdout.decode("latin-1").split()
    return [w for w in words if not w.startswith("QUARN") and "clone" not in w
            and is_safe(w) and not re.match(r"^[0-9(]", w)]


# --- running ---------------------------------------------------------------------------

GC_STRESS = None


def run_env():
    env = {"PATH": "/usr/bin:/bin", "HOME": WORK, "LANG": "C",
           "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0:allocator_may_return_null=1",
           "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
           # Loops stop after this many runs, so a hang left is one that ignores the limit.
           "Q2_LOOP_LIMIT": "20000"}
    if GC_STRESS:
        # The collector runs every N allocations: a language object held where it cannot
        # see it is freed early, and the sanitizer reports the use after.
        env["Q2_GC_STRESS"] = str(GC_STRESS)
    return env


UNSHARE = None


def can_unshare():
    global UNSHARE
    if UNSHARE is None:
        try:
            UNSHARE = subprocess.run(["unshare", "-n", "true"], stderr=subprocess.DEVNULL,
                                     timeout=10).returncode == 0
        except (OSError, subprocess.SubprocessError):
            UNSHARE = False
    return UNSHARE


def fresh_work():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)


def launch(exe, text, timeout, extra_env=None):
    """Runs one script in a fresh scratch folder (without a network when that works);
    returns (stdout, stderr, returncode), or None when it ran past the time limit."""
    fresh_work()
    path = os.path.join(WORK, "m.qn")
    with open(path, "w", encoding="latin-1", errors="replace") as f:
        f.write(text)
    cmd = [exe, path]
    if can_unshare():
        cmd = ["unshare", "-n"] + cmd
    env = run_env()
    env.update(extra_env or {})
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=WORK, env=env, start_new_session=True)
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return None
    return out, err, proc.returncode


def run_script(exe, text, timeout):
    """Runs one script; returns (kind, signature, output) with kind None when it is fine."""
    try:
        ran = launch(exe, text, timeout)
    except OSError as e:
        return None, None, str(e)
    if ran is None:
        return "hang", "hang", ""
    _, err, rc = ran
    err = err.decode("latin-1", "replace")
    kind = None
    if "ERROR: AddressSanitizer" in err:
        kind = "asan"
    elif "runtime error:" in err:
        kind = "ubsan"
    elif "terminate called" in err or "Assertion" in err:
        kind = "abort"
    elif rc < 0 or rc >= 128:
        kind = "signal%d" % (-rc if rc < 0 else rc - 128)
    if kind is None:
        return None, None, err
    return kind, signature(kind, err), err


FRAME_RE = re.compile(r"#\d+ 0x[0-9a-f]+ in (\S+)")


def signature(kind, err):
    frames = [f for f in FRAME_RE.findall(err)
              if not f.startswith(("__", "_start", "abort", "raise", "gsignal"))
              and "sanitizer" not in f and "asan" not in f.lower()]
    head = ""
    m = re.search(r"(ERROR: AddressSanitizer: [\w-]+|runtime error: [^\n]{0,60})", err)
    if m:
        head = re.sub(r"0x[0-9a-f]+|\d+", "N", m.group(1))
    return kind + "|" + head + "|" + "|".join(frames[:3])


def make_mutants(mut, n):
    out = []
    while len(out) < n:
        if mut.rng.random() < 0.3:
            toks = mut.mutate(mut.call_expression()) if mut.rng.random() < 0.5 \
                else mut.call_expression()
        else:
            toks = mut.mutate(mut.pick_snippet_tokens())
        text = untokenize(toks)
        if len(text) < 3_000_000 and is_safe(text):
            out.append(text)
    return out


def batch_script(mutants):
    # Each mutant in a trap of its own, its result molded, so one batch tries many.
    lines = ["QUARN [Title: \"fuzz\"]"]
    for m in mutants:
        lines.append("attempt [r: try [%s] if value? 'r [mold :r form :r]]" % m)
    return "\n".join(lines) + "\n"


def single_script(m):
    return "QUARN [Title: \"fuzz\"]\n" + m + "\n"


def parse_fuzz_args(batch, timeout):
    """The options every fuzzer takes; `batch` and `timeout` are its own defaults."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", default=os.path.join(ROOT, "build-san", "quarn-view"))
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--out", default=os.path.join(ROOT, "fuzz-out"))
    ap.add_argument("--batch", type=int, default=batch)
    ap.add_argument("--timeout", type=float, default=timeout)
    ap.add_argument("--gc-stress", type=int, help="collect every N allocations")
    ap.add_argument("--replay")
    return ap.parse_args()


def main():
    args = parse_fuzz_args(batch=8, timeout=5)
    global GC_STRESS
    GC_STRESS = args.gc_stress
    exe = os.path.abspath(args.exe)
    os.makedirs(args.out, exist_ok=True)
    fresh_work()
    if args.replay:
        with open(args.replay, encoding="latin-1") as f:
            text = f.read()
        if not is_safe(text):
            print("refused: the script names a word that could reach outside")
            return 2
        kind, sig, err = run_script(exe, text, args.timeout)
        print(kind or "no crash", sig or "")
        print(err[-4000:])
        return 1 if kind else 0
    rng = random.Random(args.seed)
    snippets = load_snippets()
    names = native_names(exe)
    print("seed %d, %d snippets, %d native names" % (args.seed, len(snippets), len(names)))
    mut = Mutator(rng, snippets, names)
    seen = {}
    deadline = time.time() + args.minutes * 60
    runs = 0
    while time.time() < deadline:
        batch = make_mutants(mut, args.batch if rng.random() < 0.8 else 1)
        text = batch_script(batch) if len(batch) > 1 else single_script(batch[0])
        kind, sig, err = run_script(exe, text, args.timeout)
        runs += 1
        if not kind:
            continue
        # Find the one mutant that crashes alone, as a plain script, when there is one.
        culprit = text
        if len(batch) > 1:
            for m in batch:
                for candidate in (single_script(m), batch_script([m])):
                    k2, s2, e2 = run_script(exe, candidate, args.timeout)
                    if k2:
                        culprit, kind, sig, err = candidate, k2, s2, e2
                        break
                else:
                    continue
                break
        if sig in seen:
            seen[sig] += 1
            # Most hangs are loops the mutant made endless; keep a few to look at.
            if kind != "hang" or seen[sig] > 15:
                continue
            sig_file = "%s-%d" % (sig, seen[sig])
        else:
            seen[sig] = 1
            sig_file = sig
        tag = hashlib.sha1(sig_file.encode()).hexdigest()[:10]
        with open(os.path.join(args.out, "crash-%s.qn" % tag), "w", encoding="latin-1",
                  errors="replace") as f:
            f.write(culprit)
        with open(os.path.join(args.out, "crash-%s.txt" % tag), "w") as f:
            f.write(sig + "\n\n" + err[-20000:])
        print("NEW %s %s (%d bytes)" % (tag, sig, len(culprit)), flush=True)
    print("%d runs, %d distinct crashes" % (runs, len(seen)))
    for s, n in seen.items():
        print("  %4d  %s" % (n, s))
    return 0


if __name__ == "__main__":
    sys.exit(main())
