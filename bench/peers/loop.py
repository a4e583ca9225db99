def main():
    N = 4000000
    i = 0; s = 0
    while i < N:
        s = (s + i * i) % 1000003
        i = i + 1
    print("loop", N, s)
main()
