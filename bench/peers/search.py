def main():
    N = 20000; ROUNDS = 100
    parts = []
    for i in range(1, N + 1):
        parts.append("lorem ipsum dolor sit amet ")
        if i % 7 == 0:
            parts.append("needle ")
    hay = "".join(parts)
    found = 0; total = 0
    for r in range(ROUNDS):
        pos = hay.find("needle")
        while pos >= 0:
            piece = hay[pos:pos + 12]
            found += 1
            total += len(piece)
            pos = hay.find("needle", pos + 1)
        total += len(bytearray(hay, "ascii"))
    print("search", len(hay), found, total)
main()
