#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

"""The game's texts as the tests expect them, read from tests/game_texts.json, the one copy of
them outside the game: each text there is a list of its lines, joined here.

As a module (the end-to-end tests, the benchmark): PATH, the file, and TEXTS, each text by name.
As a script (packaging/check), it writes the named texts to standard output:
    tests/game_texts.py NAME...
"""

import json
import os
import sys

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "game_texts.json")

with open(PATH, encoding="utf-8") as texts_file:
    TEXTS = {name: "".join(lines) for name, lines in json.load(texts_file).items()}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip())
    for name in sys.argv[1:]:
        if name not in TEXTS:
            sys.exit(f"game_texts.py: no text named {name}")
        sys.stdout.write(TEXTS[name])


if __name__ == "__main__":
    main()
