// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// The page's terminal: xterm.js with its screen-reader mode on, fitted to the window and
// following it, with the keyboard in it from the start. The game's script (terminal.js), or
// the benchmark's page that only writes the banner, then writes into it.
"use strict";

(() => {
    const terminal = new Terminal({
        screenReaderMode: true,
        scrollback: 1000,
        cursorBlink: true,
        fontFamily: "monospace",
    });
    const fit = new FitAddon.FitAddon();
    terminal.loadAddon(fit);
    terminal.open(document.getElementById("terminal"));
    fit.fit();
    window.addEventListener("resize", () => fit.fit());
    terminal.focus();
    // For the page's scripts and tests, and anyone curious, to read what the terminal holds.
    window.quindarveltoska = { terminal };
})();
