# Prints a word list for shaping tests from a font's own cmap: characters are
# grouped by their Unicode script family (the first word of the character
# name) and each group gives words of neighbouring characters, pairs for
# kerning, and runs with the group's marks. Deterministic for a font.
import random
import sys
import unicodedata

from fontTools.ttLib import TTFont

path, number = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 0
font = TTFont(path, fontNumber=number, lazy=True)
cmap = font.getBestCmap() or {}
groups = {}
for code in sorted(cmap):
    if code < 0x21 or 0xD800 <= code <= 0xDFFF or code in (0x7F,):
        continue
    char = chr(code)
    category = unicodedata.category(char)
    if category[0] in "CZ":
        continue
    family = unicodedata.name(char, "UNNAMED").split(" ")[0]
    groups.setdefault(family, []).append(char)
rng = random.Random(path.rsplit("/", 1)[-1])
words = []
for family in sorted(groups):
    chars = groups[family]
    letters = [c for c in chars if unicodedata.category(c)[0] == "L"] or chars
    marks = [c for c in chars if unicodedata.category(c)[0] == "M"]
    budget = 40 if len(chars) > 20 else 10
    for _ in range(budget):
        length = rng.randint(2, 7)
        word = "".join(rng.choice(letters) for _ in range(length))
        if marks and rng.random() < 0.5:
            at = rng.randint(1, len(word))
            word = word[:at] + rng.choice(marks) + word[at:]
        words.append(word)
    for i in range(0, min(len(letters), 60) - 1):
        words.append(letters[i] + letters[i + 1])
common = ["office", "AVATAR", "Toyota", "fi fl ffi", "Wave", "naïve", "Ярослав", "Αθήνα",
          "مرحبا بالعالم", "नमस्ते दुनिया", "שלום עולם", "日本語の文章", "한국어", "ภาษาไทย"]
for word in common:
    if all(ord(c) in cmap or c == " " for c in word):
        words.append(word)
sys.stdout.write("\n".join(words) + "\n")
