#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

"""The game's texts as the tests expect them, read from tests/game_texts.json, the one copy of
them outside the game.

The file's one rule: each text is the list of its lines, each line with its own line end (the
last may have none), and the text is those lines put end to end, with nothing between them.
Every reader keeps to it: this one, cmake/GameTexts.cmake (one C string literal a line, which
the compiler puts end to end) and gameTexts() in tests/web/browser.mjs; each reader's tests hold
its texts against the game's own output, so a reader that strays fails them.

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
