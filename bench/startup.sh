#!/usr/bin/env bash
# Start-up cost: the interpreter evaluating an empty --do string against CPython running
# an empty program. Prints the best wall time of N runs of each, in milliseconds.
set -euo pipefail
exe=${1:-build/quarn-view}
runs=${RUNS:-20}
best() {
    local best_ms=999999
    for _ in $(seq "$runs"); do
        local t0 t1 ms
        t0=$(date +%s%N)
        "$@" >/dev/null 2>&1
        t1=$(date +%s%N)
        ms=$(( (t1 - t0) / 1000000 ))
        (( ms < best_ms )) && best_ms=$ms
    done
    echo "$best_ms"
}
q=$(best "$exe" --do "")
p=$(best python3 -c pass)
echo "quarn-view --do \"\": ${q} ms   python3 -c pass: ${p} ms   (best of $runs)"
