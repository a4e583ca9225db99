def main():
    n = 10000000
    total = 0
    for i in range(1, n + 1):
        s = str(i)
        b = [i, s]
        total = (total + len(b[1])) % 1000003
    # Its own high-water mark: a child's rusage also counts the runner it was forked from.
    with open("/proc/self/status") as status:
        peak = [line.split()[1] for line in status if line.startswith("VmHWM:")]
    print("peak-kib", peak[0] if peak else 0)
    print("mem", n, total)
main()
