import sys
sys.setrecursionlimit(10000)
def fib(n):
    return n if n < 2 else fib(n - 1) + fib(n - 2)
def main():
    N = 30
    print("fib", N, fib(N))
main()
