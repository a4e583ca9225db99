def main():
    n = 10000000
    total = 0
    for i in range(1, n + 1):
        s = str(i)
        b = [i, s]
        total = (total + len(b[1])) % 1000003
    print("mem", n, total)
main()
