def main():
    N = 300000
    vocab = "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu red orange yellow green blue indigo violet black white grey brown pink cyan magenta".split()
    parts = []
    x = 42
    for i in range(1, N + 1):
        x = x * 16807 % 2147483647
        parts.append(vocab[x % 40])
        parts.append("\n" if i % 12 == 0 else " ")
    text = "".join(parts)
    counts = {}
    for w in text.split():
        counts[w] = counts.get(w, 0) + 1
    words = sum(counts.values())
    print("wordcount", words, len(counts), counts["alpha"], counts["magenta"])
main()
