def main():
    N = 1000000
    s = ""
    for i in range(1, N + 1):
        s += str(i)
        s += "\n" if i % 100 == 0 else ","
    print("strbuild", N, len(s))
main()
