#!/usr/bin/env python3
"""Runs one language test file against the interpreter and shows a diff on failure.

A test file (tests/lang/*.qnt) is a console transcript: each line starting with ">> " is
typed at the console, and the lines after it, up to the next ">> " line, are what the
console is expected to print in answer (results as "== ...", printed output, error
messages). Lines starting with ";;" are comments. A file may start with directives:

    ;; env NAME=VALUE      set an environment variable for the run
    ;; args ARG ...        command-line arguments (the transcript is then standard input)

    ;; status N           the exit status expected (0 by default)
    ;; stack KB           the stack size limit of the run, in kilobytes

Without `args` the ">> " lines are fed to one fresh console of the interpreter through
standard input; its standard output and standard error are read together, the prompts
in it are replaced by the prompt plus the line that was typed, and the result must
equal the transcript exactly. With `args` (paths relative to the test file's folder are
resolved with {dir}) the rest of the file is the whole expected output. The start-up
banner lines are left out of the comparison. Every run's current folder is a fresh empty
temporary one, so a test may write files by relative names.
"""
import difflib
import os
import re
import resource
import subprocess
import sys
import tempfile

PROMPT = ">> "
BANNER = re.compile(r"QUARN 2 clone -- [0-9][^\n]*(\n|$)")


def main():
    exe, path = sys.argv[1], sys.argv[2]
    env = dict(os.environ)
    args = []
    status = 0
    stack = None
    inputs, expected = [], []
    with open(path, encoding="latin-1") as f:
        for line in f.read().splitlines():
            if line.startswith(";; env "):
                name, _, value = line[7:].partition("=")
                env[name] = value.replace("{dir}", os.path.dirname(os.path.abspath(path)))
            elif line.startswith(";; args "):
                folder = os.path.dirname(os.path.abspath(path))
                args = [a.replace("{dir}", folder) for a in line[8:].split()]
            elif line.startswith(";; status "):
                status = int(line[10:])
            elif line.startswith(";; stack "):
                stack = int(line[9:]) * 1024
            elif line.startswith(";;"):
                continue
            elif line.startswith(PROMPT):
                inputs.append(line[len(PROMPT):])
                expected.append(line)
            else:
                expected.append(line.replace("{dir}", os.path.dirname(os.path.abspath(path))))
    stdin = "".join(i + "\n" for i in inputs)

    def limit_stack():
        if stack is not None:
            resource.setrlimit(resource.RLIMIT_STACK, (stack, stack))

    # Each run works in a fresh empty folder, so tests may write files by relative names.
    with tempfile.TemporaryDirectory(prefix="quarn-lang-") as work:
        proc = subprocess.run([os.path.abspath(exe)] + args, input=stdin.encode("latin-1"),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              env=env, timeout=120, cwd=work, preexec_fn=limit_stack)
    out = proc.stdout.decode("latin-1")
    # Banner lines, wherever start-up output put them (a launched interpreter writes its
    # own at an unpredictable point of the parent's output).
    out = BANNER.sub("", out)
    # Put back what was typed after each prompt, as a terminal would show it.
    pieces = out.split(PROMPT)
    actual_text = pieces[0]
    for i, piece in enumerate(pieces[1:]):
        typed = inputs[i] if i < len(inputs) else ""
        if i < len(inputs):
            actual_text += PROMPT + typed + "\n" + piece
        else:
            actual_text += piece  # the prompt left unanswered at end of input
    actual = actual_text.splitlines()
    while actual and actual[-1] == "":
        actual.pop()
    while expected and expected[-1] == "":
        expected.pop()
    if proc.returncode != status:
        actual.append("(exit status %d, expected %d)" % (proc.returncode, status))
    if actual != expected:
        sys.stdout.writelines(difflib.unified_diff(
            [l + "\n" for l in expected], [l + "\n" for l in actual],
            fromfile=path + " (expected)", tofile="actual"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
