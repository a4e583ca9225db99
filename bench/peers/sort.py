def main():
    N = 200000; ROUNDS = 2
    x = 42; total = 0
    for r in range(ROUNDS):
        b = []
        for i in range(N):
            x = x * 16807 % 2147483647
            b.append(x)
        b.sort()
        i = 1
        while i <= N:
            total += b[i - 1]
            i += 1000
        total += b[0] + b[-1]
    print("sort", N, ROUNDS, total)
main()
