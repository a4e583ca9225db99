class Point:
    def __init__(self, x, y, name):
        self.x = x
        self.y = y
        self.name = name
def main():
    N = 300000
    total = 0
    for i in range(1, N + 1):
        p = Point(i, i * 2, "point")
        p.x = p.x + p.y
        total = (total + p.x + len(p.name)) % 1000003
    print("objects", N, total)
main()
