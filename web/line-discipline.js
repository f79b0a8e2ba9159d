// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// The page's line discipline: what a Unix terminal in canonical mode does with what is typed,
// apart from any terminal and any page. It is handed what was typed (or pasted) and what the
// program wrote to the screen, and says what to echo and which lines the program reads: it
// keeps the line being typed, echoes it (controls in a form that is shown, not acted on), and
// edits it with Backspace (or Ctrl-Backspace, which sends ^H), Ctrl-U and Tab, erasing wide
// characters and those with combining marks whole; Enter sends the line, Ctrl-D sends what was
// typed or, on an empty line, the end of input, and Ctrl-C interrupts. Nothing in it reads a
// clock or the page, so that Node runs it exactly as the page does (tests/web/test_line.mjs).
"use strict";
/* exported LineDiscipline */

const LineDiscipline = (() => {
    // The cells a character takes, as xterm.js's default (Unicode 6) widths have it: the East
    // Asian wide and full-width ranges take two, marks that combine with the character before
    // take none.
    const WIDE = [
        [0x1100, 0x115f], [0x2329, 0x232a], [0x2e80, 0x303e], [0x3040, 0xa4cf],
        [0xac00, 0xd7a3], [0xf900, 0xfaff], [0xfe10, 0xfe19], [0xfe30, 0xfe6f],
        [0xff00, 0xff60], [0xffe0, 0xffe6], [0x20000, 0x2fffd], [0x30000, 0x3fffd],
    ];
    const COMBINING = /^[\p{Mn}\p{Me}\u200b]$/u;
    const cellsOf = (c) => {
        // Below U+0300, the first combining mark, every character takes one cell: the game's
        // output, ASCII, never needs the marks' pattern, whose first use costs the page's
        // start-up milliseconds.
        if (c.codePointAt(0) < 0x300) {
            return 1;
        }
        if (COMBINING.test(c)) {
            return 0;
        }
        const code = c.codePointAt(0);
        return WIDE.some(([first, last]) => code >= first && code <= last) ? 2 : 1;
    };
    const isControl = (code) => code < 0x20 || (code >= 0x7f && code < 0xa0);

    // How a character is echoed: as itself, or, for a control character, in a form the
    // terminal shows rather than acts on. C0 controls and DEL are shown as a tty with echoctl
    // shows them (ESC as ^[, NUL as ^@), C1 controls as `cat -v` shows their byte values
    // (U+009B, CSI, as M-^[): xterm.js acts on C1 controls as it does on ESC sequences.
    const echoOf = (c) => {
        const code = c.codePointAt(0);
        if (code < 0x20 || code === 0x7f) {
            return `^${String.fromCharCode(code ^ 0x40)}`;
        }
        if (code >= 0x80 && code < 0xa0) {
            return `M-^${String.fromCharCode((code - 0x80) ^ 0x40)}`;
        }
        return c;
    };

    // A key's escape sequence, which xterm.js sends one at a time (arrows, Home, function
    // keys, F1 to F4 as SS3 ones): not part of a line. A paste is text, whatever it holds.
    const KEY_SEQUENCE = /^(\[[0-?]*[ -/]*[@-~]|O[ -~])$/;  // after the ESC: a CSI or SS3 one
    const isKeySequence = (data) => data.startsWith("\x1b") && KEY_SEQUENCE.test(data.slice(1));

    // The escape sequences of the program's output, which move the cursor or not at all: after
    // the ESC, a CSI one to its final byte, or one byte.
    const OUTPUT_ESCAPE = /(\[[0-?]*[ -/]*([@-~])?|[^[])?/y;

    const PRINTABLE_RUN = /[ -~]+/y;

    // A new line discipline, at column 0 with nothing typed.
    return () => {
        // Where the terminal's cursor stands, as far as what the page writes moves it: the
        // echo, and the program's output. Erasing a Tab needs it.
        let column = 0;
        let outputEscape = "";  // an escape sequence that the output's last write cut short
        // The line being typed, in pieces that Backspace erases whole (a character with any
        // marks that combine with it, or a run of printable ASCII, which it erases a character
        // at a time), each with its echo and the cells that took.
        let line = [];  // of { text, echo, cells, run }

        const lineText = () => line.map((piece) => piece.text).join("");

        // The line's last character as a piece of its own, split off the run of ASCII it ends.
        const lastCharacter = () => {
            const last = line.pop();
            if (last.run && last.text.length > 1) {
                const rest = last.text.slice(0, -1);
                line.push({ text: rest, echo: rest, cells: rest.length, run: true });
            }
            const character = last.run
                ? { text: last.text.slice(-1), echo: last.text.slice(-1), cells: 1, run: false }
                : last;
            line.push(character);
            return character;
        };

        // Moves back over `cells` cells and blanks them.
        const rubOut = (cells) => {
            const back = "\b".repeat(cells);
            column -= cells;
            return back + " ".repeat(cells) + back;
        };

        const add = (piece) => {
            line.push(piece);
            column += piece.cells;
            return piece.echo;
        };

        // Erases the line's last character, and says how.
        const eraseCharacter = () => {
            if (line.length === 0) {
                return { text: "", echo: "" };
            }
            const character = lastCharacter();
            line.pop();
            return { text: character.text, echo: rubOut(character.cells) };
        };

        // What was typed (or pasted, `pasted`), `data`, as a terminal takes it. Returns the
        // echo, all of it in one text so that a long paste is shown at once; the lines the
        // program is to read (`sent`: texts, each ended by "\n" unless Ctrl-D sent it, or null
        // for the end of input); and whether Ctrl-C interrupted it, which ends the rest.
        const type = (data, pasted = false) => {
            const echo = [];
            const sent = [];
            if (!pasted && isKeySequence(data)) {
                return { echo: "", sent, interrupted: false };
            }
            let afterReturn = false;
            for (let at = 0; at < data.length;) {
                // Most of what is typed: printable ASCII, one cell a character, a run at a time.
                PRINTABLE_RUN.lastIndex = at;
                const run = PRINTABLE_RUN.exec(data);
                if (run) {
                    const text = run[0];
                    echo.push(add({ text, echo: text, cells: text.length, run: true }));
                    at += text.length;
                    afterReturn = false;
                    continue;
                }
                const c = String.fromCodePoint(data.codePointAt(at));
                at += c.length;
                if (c === "\n" && afterReturn) {
                    afterReturn = false;
                    continue;  // a CR LF is one line's end
                }
                afterReturn = c === "\r";
                if (c === "\r" || c === "\n") {
                    echo.push("\r\n");
                    column = 0;
                    sent.push(`${lineText()}\n`);
                    line = [];
                } else if (c === "\x7f" || c === "\b") {  // Backspace (Ctrl-Backspace sends ^H)
                    echo.push(eraseCharacter().echo);
                } else if (c === "\x15") {  // Ctrl-U: the whole line
                    echo.push(rubOut(line.reduce((sum, piece) => sum + piece.cells, 0)));
                    line = [];
                } else if (c === "\x04") {  // Ctrl-D: what was typed, or the end of input
                    sent.push(line.length > 0 ? lineText() : null);
                    line = [];
                } else if (c === "\x03") {  // Ctrl-C: the interrupt, which ends the game
                    echo.push("^C\r\n");
                    column = 0;
                    line = [];
                    return { echo: echo.join(""), sent, interrupted: true };
                } else if (c === "\t") {  // to the next multiple of eight, in spaces it can erase
                    const cells = 8 - (column % 8);
                    echo.push(add({ text: c, echo: " ".repeat(cells), cells, run: false }));
                } else if (cellsOf(c) === 0 && line.length > 0) {
                    // With the character before, which Backspace erases with it.
                    const character = lastCharacter();
                    character.text += c;
                    character.echo += c;
                    echo.push(c);
                } else if (cellsOf(c) === 0) {
                    // Nothing of the line's to combine with: shown on a no-break space of its own,
                    // as Unicode shows a mark alone, rather than on the prompt's last character,
                    // which Backspace could then not clean.
                    echo.push(add({ text: c, echo: `\u00a0${c}`, cells: 1, run: false }));
                } else {
                    const shown = echoOf(c);
                    const cells = isControl(c.codePointAt(0)) ? shown.length : cellsOf(c);
                    echo.push(add({ text: c, echo: shown, cells, run: false }));
                }
            }
            return { echo: echo.join(""), sent, interrupted: false };
        };

        // A replacement of `covered`, the text that ends the line (a suggestion that replaces
        // the word before the cursor), by `text`: what was covered is erased, then `text` is
        // typed. Text that is no longer in the line (sent already) cannot be taken back: then
        // `text` is only typed.
        const replace = (covered, text) => {
            const erased = [];
            if (covered !== "" && lineText().endsWith(covered)) {
                let length = 0;
                while (length < covered.length && line.length > 0) {
                    const erasure = eraseCharacter();
                    length += erasure.text.length;
                    erased.push(erasure.echo);
                }
            }
            const typed = type(text, true);
            return { ...typed, echo: erased.join("") + typed.echo };
        };

        // The program's output, `text`, as it reaches the screen: where it leaves the cursor.
        const followOutput = (text) => {
            let at = 0;
            if (outputEscape !== "") {
                text = outputEscape + text;
                outputEscape = "";
            }
            while (at < text.length) {
                const code = text.codePointAt(at);
                if (code === 0x1b) {
                    OUTPUT_ESCAPE.lastIndex = at + 1;
                    const [body, , final] = OUTPUT_ESCAPE.exec(text);
                    const escape = `\x1b${body}`;
                    const unfinished = body === "" || (body[0] === "[" && !final);
                    if (unfinished && at + escape.length === text.length) {
                        outputEscape = escape;  // cut short: its end comes with the next write
                        return;
                    }
                    if (final === "H" || final === "f") {  // CUP: to a row and a column
                        column = (Number(body.slice(1, -1).split(";")[1]) || 1) - 1;
                    } else if (final === "G") {  // CHA: to a column
                        column = (Number(body.slice(1, -1)) || 1) - 1;
                    }
                    at += escape.length;
                    continue;
                }
                const c = String.fromCodePoint(code);
                at += c.length;
                if (c === "\n" || c === "\r") {
                    column = 0;
                } else if (c === "\b") {
                    column = Math.max(0, column - 1);
                } else if (c === "\t") {
                    column += 8 - (column % 8);
                } else if (!isControl(code)) {
                    column += cellsOf(c);
                }
            }
        };

        return {
            type,
            replace,
            followOutput,
            // Where the cursor stands, as far as the line discipline knows.
            column: () => column,
            // A new game's: nothing typed. The cursor stays where the output left it.
            reset: () => {
                line = [];
            },
        };
    };
})();
