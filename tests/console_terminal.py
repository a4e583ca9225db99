#!/usr/bin/env python3
"""The interactive console on a terminal: line editing keys work at the prompt.

Runs the interpreter with no arguments on a pseudo-terminal, types `2 + 3`, moves to the
start of the line with Ctrl-A (a key only the line editor knows: a terminal without it
would keep the byte in the line), types `print ` there and presses Enter, then ends input
with Ctrl-D. The console must print 5. Where no pseudo-terminal can be opened the test is
skipped.

Usage: console_terminal.py QUARN-BINARY
"""
import os
import pty
import select
import sys
import time


def read_for(fd, seconds):
    out = b""
    end = time.time() + seconds
    while time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    return out


SKIPPED = 77  # CTest's skip code for this test (tests/lang.cmake)


def main():
    binary = sys.argv[1]
    try:
        pid, fd = pty.fork()
    except OSError as e:
        sys.stderr.write(f"no pseudo-terminal here ({e}): skipped\n")
        return SKIPPED
    if pid == 0:
        os.execv(binary, [binary])
    out = read_for(fd, 1.5)  # the banner and the first prompt
    os.write(fd, b"2 + 3\x01print \r")
    out += read_for(fd, 1.5)
    os.write(fd, b"\x04")
    out += read_for(fd, 1.5)
    _, status = os.waitpid(pid, 0)
    lines = [line.strip() for line in out.decode("utf-8", "replace").replace("\r", "\n").split("\n")]
    if "5" not in lines:
        sys.stderr.write("console output did not show 5:\n" + out.decode("utf-8", "replace") + "\n")
        return 1
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        sys.stderr.write(f"console did not exit cleanly: status {status}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
