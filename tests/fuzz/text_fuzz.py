#!/usr/bin/env python3
"""Fuzzer for the text layer: the scanner, the molder, text conversions and `parse`.

Usage:
    python3 tests/fuzz/text_fuzz.py [--exe build-san/quarn-view] [--minutes 10]
                                    [--seed N] [--out fuzz-out] [--batch 40]
    python3 tests/fuzz/text_fuzz.py --replay FILE.qn    # run one saved script
    add --gc-stress 97 to run the collector every 97 allocations

Each run is one QUARN script holding a batch of generated cases:

- texts: random bytes, and literal forms of every datatype (dates with times and zones,
  times, tuples, pairs, money, issues, URLs, e-mails, tags, files, #{..} 2#{..} 64#{..}
  binaries, strings with ^-escapes, braces, chars, nested blocks, paths, refinements,
  long digit runs, extreme exponents) joined and mutated byte by byte. A text reaches the
  script as a binary literal made into a string, so any byte (NUL, quotes, carets) gets
  through unchanged. The script loads it (`load`, `load/all`, `load/next`), molds and
  forms the values, loads the mold again and molds that, saves the values to a file of
  the scratch folder and loads the file, and converts the text with each `to-...` word
  that makes a value from a string (words, paths, dates, times, numbers, tuples, pairs,
  money, URLs, e-mails, tags, files, binaries, bitsets, blocks), molding each result
  and loading that mold.
- parse: rules made of random pieces (`some`, `any`, `opt`, `to`, `thru`, `copy`, `set`,
  `skip`, `end`, `none`, `not`, `and`, `into`, counts and count ranges, chars, strings,
  charsets, named sub-rules that may recurse, nested blocks, `|`, set-words, and parens
  that count, or that edit the input or a rule while the parse runs) against short
  strings and blocks, with /all and /case, and the splitting form of `parse`.

Only texts and rules are generated: nothing generated is evaluated except the fixed
parens above, so no generated case can reach outside the scratch folder. The runs use
the safety limits of script_fuzz.py (fresh scratch folder as HOME and working folder, no
network, a loop limit, a time limit per run). A crash (signal, sanitizer report, uncaught
C++ exception) or a run over the time limit is narrowed to the one case that causes it
alone and saved under --out with the sanitizer's report.
"""
import hashlib
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import script_fuzz as sf  # noqa: E402  (shares the runner and its safety limits)

ROOT = sf.ROOT
# A scratch folder of its own, so this fuzzer and script_fuzz.py may run one after the
# other without one clearing the other's files mid-run.
sf.WORK = "/tmp/qfuzz-text-work"
_script_env = sf.run_env


def run_env():
    # A lower loop limit than script_fuzz.py's: parse parens count against it, and rules
    # whose parens grow the input would otherwise leave nested `to` scans (polynomial in
    # the input's length) a text of tens of thousands of characters to cross.
    env = _script_env()
    env["Q2_LOOP_LIMIT"] = "200"
    return env


sf.run_env = run_env

# ---- texts --------------------------------------------------------------------------------

LITERALS = [
    # dates
    "1-Jan-2000", "1-Jan-2000/10:00", "1-Jan-2000/10:00+2:00", "1-jan-2000/10:00:00.5-8:30",
    "2000-01-15", "2000-1-15/0:0", "15/Feb/1999/23:59:59.999999999-12:00", "1-Jan-2000T10:00Z",
    "29-Feb-2001", "31-Dec-9999/24:00", "1-Jan-0", "-1-Jan--2000", "1-Jan-2000/10:00+99999:99",
    "99999999999999999999-Jan-99999999999999999999", "1-Dec-2000/99999999999:99999999999",
    "2000-13-40", "0-0-0", "1/Jan/2000", "1-Jan-", "1-Jan-2000/", "1-Jan-2000/1:2:3.",
    # times
    "10:00", "0:00", "-0:00:01", "-0:00.5", "12:00am", "12:30pm", "1:2:3.123456789012",
    "99999999999999999999:99:99", "10:", ":10", "1:2:3:4", "10:00/5", "-:1",
    # tuples
    "1.2.3", "1.2.3.4", "1.2.3.4.5.6.7.8.9.10", "1.2.3.4.5.6.7.8.9.10.11.12.13", "255.255.255",
    "256.-1.3", "1.2.", "1..2", "0.0.0.0.0", "1.2.3.99999999999999999999",
    # pairs
    "1x2", "-1x-2", "1.5x2.5", "1x", "1x.5", "99999999999999999999x1e400", "1x-1e999",
    "1x2x3", "0X0", "-9223372036854775808x-9223372036854775808",
    # numbers
    "0", "-0", "+1", "1", "123456789012345678901234567890", "-9223372036854775808",
    "9223372036854775807", "9223372036854775808", "1e308", "1e309", "-1e-400", "1.5e+",
    ".5", "-.5e3", "1e", "1e+", "1.", "+.", "0.1e-99999999999", "1e99999999999999999999",
    "1'000", "1,5", "1.0E+15", "4.9e-324", "2.2250738585072014e-308",
    # money
    "$1", "-$1.50", "$1e400", "+$.5", "$-1", "$1.23e-5", "$", "-$", "$0.00005",
    "$922337203685477.5807", "$99999999999999999999",
    # issues and constructs
    "#abc", "#ff00ff", "#FF00FG", "#", "#[none]", "#[true]", "#[false]", "#[unset]", "#[x",
    "#[]", "#[none", "##",
    # URLs, e-mails, tags, files
    "http://a.b/c?d=e#f", "ftp://x", "a://", "x://y/z:1", "a@b.c", "@", "a@", "a@@b",
    "<a href='x'>", "<", "<>", "</b>", "<a", "< a>", "<<a>>", "<=", "<a\n>",
    "%file.txt", "%", "%a/b/c", "%.", "%%", "%\"a b\"",
    # binaries
    "#{0A0b}", "#{0}", "#{ZZ}", "#{", "#{0 1 2}", "2#{01010101 1}", "2#{}", "2#{2}",
    "64#{AAEC}", "64#\"QUJD\"", "64#{====}", "64#", "16#{FF}", "16#{", "2#", "16#",
    # strings and chars
    "\"a^/b^-c^(41)^(tab)^(line)^\"\"", "{a{b}c}", "{^}}", "\"^(\"", "\"^(123456789012345)\"",
    "\"^\"", "\"", "{", "}", "\"^(FF)^(00)^@\"", "\"^(null)^(DEL)^(esc)\"", "{^{}", "\"^~^[^_\"",
    "#\"a\"", "#\"^(41)\"", "#\"\"", "#\"", "#\"^\"", "#\"ab\"", "#\"^(space)\"",
    # words, paths, refinements
    "a", "a:", ":a", "'a", "/a", "a/b/c", "a/1/:b/'c", "'a/b:", ":a/b", "//", "/", "::a",
    "a/b:", "'", ":", "'':", "a//b", "a/", "/a/b", "/1", "a/-1/+2", "a/99999999999999999999",
    "''a", ":a:", "'a:", "a'", "+", "-", "+a", "-a", "...", ".a", "a.b",
    # structure
    "[", "]", "(", ")", "[a [b (c)]]", ";comment\n", "QUARN [title: \"x\"]", "quarn []",
    "[)", "(]", "[[[[", "]]]]", "\n", " ", "\t",
]

BYTES_INTERESTING = list("0123456789-+./:x$#%@^(){}[]\"';<>eETZaz \n\t") + ["\x00", "\xff", "\x80", "\r"]

EXTREMES = ["e99999999999", "e-99999999999", "e308", "e-324", "9" * 25, "0" * 30,
            "1" + "0" * 400, "." + "5" * 300]


def random_bytes(rng):
    n = rng.choice([1, 2, 4, 8, 16, 64, 256])
    if rng.random() < 0.5:
        return "".join(chr(rng.randrange(256)) for _ in range(n))
    return "".join(rng.choice(BYTES_INTERESTING) for _ in range(n))


def literal_text(rng):
    parts = []
    for _ in range(rng.choice([1, 1, 2, 3, 5, 8])):
        parts.append(rng.choice(LITERALS))
    sep = rng.choice([" ", " ", "", "\n", "/", "x", "-", ".", ":"])
    return sep.join(parts)


def mutate_text(rng, t):
    for _ in range(rng.choice([0, 1, 1, 2, 3, 6])):
        op = rng.random()
        i = rng.randrange(len(t) + 1)
        if op < 0.25 and t:  # replace a byte
            i = rng.randrange(len(t))
            t = t[:i] + rng.choice(BYTES_INTERESTING) + t[i + 1:]
        elif op < 0.45:  # insert a byte
            t = t[:i] + rng.choice(BYTES_INTERESTING) + t[i:]
        elif op < 0.55 and t:  # delete a range
            j = min(len(t), i + rng.randrange(1, 4))
            t = t[:i] + t[j:]
        elif op < 0.65 and t:  # duplicate a range
            j = min(len(t), i + rng.randrange(1, 8))
            t = t[:i] + t[i:j] * rng.choice([2, 3, 10]) + t[i:]
        elif op < 0.75:  # a very long run of digits (or of the byte there)
            ch = t[i] if i < len(t) and t[i].isdigit() else rng.choice("0917")
            t = t[:i] + ch * rng.choice([20, 310, 400, 401, 5000]) + t[i:]
        elif op < 0.85:  # an extreme exponent or long number part
            t = t[:i] + rng.choice(EXTREMES) + t[i:]
        elif op < 0.92:  # another literal spliced in
            t = t[:i] + rng.choice(LITERALS) + t[i:]
        else:  # deep nesting
            d = rng.choice([10, 300, 3000])
            o, c = rng.choice([("[", "]"), ("(", ")"), ("{", "}"), ("[", ")")])
            t = t[:i] + o * d + t[i:] + (c * d if rng.random() < 0.7 else "")
    return t


def gen_text(rng):
    r = rng.random()
    if r < 0.2:
        return random_bytes(rng)
    t = literal_text(rng)
    return mutate_text(rng, t) if r < 0.85 else t


def as_binary(t):
    return "#{" + t.encode("latin-1").hex().upper() + "}"


# Conversions from a string to a value of each kind that has a literal form.
CONVERSIONS = ("to-block to-word to-lit-word to-set-word to-get-word to-refinement to-path "
               "to-set-path to-get-path to-lit-path to-paren to-date to-time to-integer "
               "to-decimal to-tuple to-pair to-money to-url to-email to-tag to-issue to-file "
               "to-binary to-char to-logic to-bitset to-hash to-list to-idate to-itime "
               "to-local-file to-quarn-file").split()

TEXT_PRELUDE = """
cv: func [v /local m] [m: mold :v attempt [form :v] attempt [mold load m]]
chk: func [t /local v m b] [
    attempt [
        v: load t
        m: mold :v
        attempt [form :v]
        attempt [mold/all :v]
        attempt [b: load m mold :b form :b load mold :b]
        attempt [save %%saved.qn :v load %%saved.qn]
    ]
    attempt [mold load/all t]
    attempt [v: load/next t mold :v]
    attempt [mold load as-binary t]
%s
]
""" % "\n".join("    attempt [cv %s t]" % c for c in CONVERSIONS)


def text_case(rng):
    return "chk copy as-string %s" % as_binary(gen_text(rng))


# ---- parse --------------------------------------------------------------------------------

PARSE_PRELUDE = """
alpha: charset [#"a" - #"z"]
digit: charset "0123456789"
notx: complement charset "x"
empty-set: charset ""
n: 0
s: none
run: func [input rules] [
    s: copy input attempt [parse s rules]
    s: copy input attempt [parse/all s rules]
    s: copy input attempt [parse/case s rules]
    s: copy input attempt [parse/all/case s rules]
]
"""

ATOMS_TEXT = ['#"a"', '#"b"', '#"x"', '#"A"', '"ab"', '"a"', '""', '"xy"', '" "', "alpha", "digit",
              "notx", "empty-set", "skip", "end", "none", '#" "', '#"^/"', "r1", "r2"]
ATOMS_BLOCK = ["integer!", "word!", "string!", "block!", "none!", "'a", "'b", "1", '"a"', "skip",
               "end", "none", "any-type!", "r1", "r2", "paren!", "decimal!", "date!"]
PARENS = ["(n: n + 1)", "(clear s)", "(insert s first [x])", "(remove s)",
          "(append s copy/part s 2)", "(clear r1)", "(append r1 'skip)", "(r2: copy [])",
          "(s: tail s)", "(remove/part head s 3)"]
COUNTS = ["0", "1", "2", "3", "-1", "5000", "9223372036854775807", "-9223372036854775808",
          "1 3", "0 2", "3 1", "2 2"]


def gen_rule(rng, depth, block_input):
    atoms = ATOMS_BLOCK if block_input else ATOMS_TEXT
    out = []
    for _ in range(rng.choice([1, 1, 2, 3, 4])):
        r = rng.random()
        if depth <= 0 or r < 0.35:
            out.append(rng.choice(atoms))
        elif r < 0.5:
            out.append(rng.choice(["some", "any", "opt", "not", "and"]) + " " +
                       gen_rule(rng, depth - 1, block_input))
        elif r < 0.6:
            out.append(rng.choice(["to", "thru"]) + " " + gen_rule(rng, depth - 1, block_input))
        elif r < 0.67:
            out.append("copy c " + gen_rule(rng, depth - 1, block_input))
        elif r < 0.72:
            out.append("set c " + gen_rule(rng, depth - 1, block_input))
        elif r < 0.8:
            out.append(rng.choice(COUNTS) + " " + gen_rule(rng, depth - 1, block_input))
        elif r < 0.9:
            body = gen_rule(rng, depth - 1, block_input)
            if rng.random() < 0.4:
                body += " | " + gen_rule(rng, depth - 1, block_input)
            out.append("[" + body + "]")
        elif r < 0.94:
            out.append(rng.choice(PARENS))
        elif r < 0.97:
            out.append(rng.choice(["m:", ":m", "into [%s]" % gen_rule(rng, depth - 1, True)]))
        else:
            out.append("|")
    return " ".join(out)


def gen_input_text(rng):
    n = rng.choice([0, 1, 2, 3, 5, 8, 20, 60])
    return '"' + "".join(rng.choice(["a", "b", "x", "A", " ", "1", "^/"]) for _ in range(n)) + '"'


def gen_input_block(rng):
    items = ["1", "'a", "a", "b", '"a"', "[1 a]", "(x)", "none", "2.5", "1-Jan-2000", "[]", '"ab"']
    return "[" + " ".join(rng.choice(items) for _ in range(rng.choice([0, 1, 2, 4, 8]))) + "]"


def parse_case(rng):
    block_input = rng.random() < 0.3
    inp = gen_input_block(rng) if block_input else gen_input_text(rng)
    r1 = gen_rule(rng, 2, block_input)
    r2 = gen_rule(rng, 2, block_input)
    main = gen_rule(rng, 3, block_input)
    if not block_input and rng.random() < 0.1:
        # the splitting form
        return "attempt [parse %s %s]" % (inp, rng.choice(['none', '","', '" a"', '#"a"', '""']))
    return "r1: [%s] r2: [%s] run %s [%s]" % (r1, r2, inp, main)


# ---- driver -------------------------------------------------------------------------------

def script(cases):
    lines = ["QUARN [Title: \"text fuzz\"]", TEXT_PRELUDE, PARSE_PRELUDE]
    lines += ["attempt [%s]" % c for c in cases]
    return "\n".join(lines) + "\nprint \"fuzz-batch-done\"\n"


def gen_case(rng):
    return text_case(rng) if rng.random() < 0.6 else parse_case(rng)


def main():
    args = sf.parse_fuzz_args(batch=40, timeout=20)
    sf.GC_STRESS = args.gc_stress
    exe = os.path.abspath(args.exe)
    os.makedirs(args.out, exist_ok=True)
    if args.replay:
        with open(args.replay, encoding="latin-1") as f:
            text = f.read()
        kind, sig, err = sf.run_script(exe, text, args.timeout)
        print(kind or "no crash", sig or "")
        print(err[-4000:])
        return 1 if kind else 0
    rng = random.Random(args.seed)
    print("seed %d" % args.seed, flush=True)
    seen = {}
    deadline = time.time() + args.minutes * 60
    runs = cases = 0
    while time.time() < deadline:
        batch = [gen_case(rng) for _ in range(args.batch)]
        kind, sig, err = sf.run_script(exe, script(batch), args.timeout)
        runs += 1
        cases += len(batch)
        if not kind:
            continue
        culprit = script(batch)
        # One case alone runs in a fraction of a batch's time.
        single_timeout = max(5.0, args.timeout / 4)
        for c in batch:
            k2, s2, e2 = sf.run_script(exe, script([c]), single_timeout)
            if k2:
                culprit, kind, sig, err = script([c]), k2, s2, e2
                break
        seen[sig] = seen.get(sig, 0) + 1
        if seen[sig] > 3:
            continue
        tag = hashlib.sha1(("%s-%d" % (sig, seen[sig])).encode()).hexdigest()[:10]
        with open(os.path.join(args.out, "text-%s.qn" % tag), "w", encoding="latin-1") as f:
            f.write(culprit)
        with open(os.path.join(args.out, "text-%s.txt" % tag), "w") as f:
            f.write(sig + "\n\n" + err[-20000:])
        print("NEW %s %s" % (tag, sig), flush=True)
    print("%d runs, %d cases, %d distinct faults" % (runs, cases, len(seen)))
    for s, k in seen.items():
        print("  %4d  %s" % (k, s))
    return 0


if __name__ == "__main__":
    sys.exit(main())
