// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// node test_typing.mjs BROWSER EXECUTABLE NODE_MODULES PAGE [CASES]: every way of typing into
// the page PAGE's answer field, in a real browser (BROWSER: chrome or firefox, the program
// EXECUTABLE) driven by puppeteer-core from NODE_MODULES, where tests/web/test_line.mjs holds
// the line discipline itself to its tables under Node. On an emulated phone: a session typed as
// Android's keyboards type (key 229 and a composition), one of text inserted with no key (as
// dictation, suggestions and emoji keyboards insert it) and dropped, each answer reaching the
// game once and said by the live region; a composition that an input method changes after the
// fact, text inserted over a selection, and a key 229 whose text comes in a later task; inserted
// line ends and line breaks as Enter. What the live region says through a game, and what it
// does not. The pastes of CASES (tests/web/paste_cases.json, which pty_reads.py holds the Linux
// program to): what the transcript shows and what the game reads, none steering the page. A
// 1 MB paste, echoed at once and its guess read. Backspace, Ctrl-D, Ctrl-C and the keys a field
// has for itself, and the key that starts a new game. Exits 1 at the first failure.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import {
    TIMEOUT, allText, check, close, pageTest, reportFailures, shown, transcriptState, waitFor,
    withNumber,
} from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [browserName, executablePath, modules, pagePath, casesPath] = process.argv.slice(2);
if (!pagePath) {
    console.error(
        "usage: node test_typing.mjs chrome|firefox EXECUTABLE NODE_MODULES PAGE [CASES]");
    process.exit(2);
}
const { TEXTS, launch, inChromium, openPage } =
    pageTest({ browserName, executablePath, modules, pagePath });
const CASES = JSON.parse(readFileSync(casesPath || join(here, "paste_cases.json"), "utf8")).cases;

const PHONE = { width: 390, height: 844, deviceScaleFactor: 2,
    ...(inChromium ? { isMobile: true, hasTouch: true } : {}) };
const DESKTOP = { width: 1000, height: 700 };
// How long the 1 MB paste's answer is waited for: far more than a busy machine takes, inside
// the test's own limit. Only a hang reaches it.
const BIG_PASTE_WAIT = 120000;

const menuLine = shown(TEXTS.banner).at(-1);
const menuPrompt = TEXTS.banner.split("\n").at(-1);  // "     Your Choise - ", its blank kept
const roundPrompt = shown(TEXTS.round_prompt);
const hint = (direction, tries) => [shown(TEXTS[direction.toLowerCase()])[0],
    withNumber(shown(TEXTS.tries_left)[0], tries)];
const ended = "The game has ended. Press a key to play again.";

// A text in a message, with DEL and the C1 controls written as escapes too.
const quoted = (text) => JSON.stringify(text).replace(/[\u007f-\u009f]/g,
    (c) => `\\u${c.codePointAt(0).toString(16).padStart(4, "0")}`);

const open = async (browser, viewport) => {
    const problems = [];
    const page = await openPage(browser, viewport, async (opened) => {
        opened.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
    });
    page.problems = problems;
    return page;
};

const control = async (page, key) => {
    await page.keyboard.down("Control");
    await page.keyboard.press(key);
    await page.keyboard.up("Control");
};

// Text inserted into the field with no key, as dictation and input methods insert it: over
// what the field's selection holds, as the browser itself inserts it.
const insertText = async (page, text) => {
    if (inChromium) {
        const session = await page.createCDPSession();
        await session.send("Input.insertText", { text });
        await session.detach();
    } else {
        await page.evaluate((inserted) => document.execCommand("insertText", false, inserted),
            text);
    }
};
// A paste as the browser delivers one, to the field. Firefox empties the clipboard data that a
// page's own paste event is made with, so the data is set on the event afterwards.
const paste = (page, text) => page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData("text/plain", pasted);
    const event = new ClipboardEvent("paste", { bubbles: true, cancelable: true });
    Object.defineProperty(event, "clipboardData", { value: data });
    document.getElementById("answer").dispatchEvent(event);
}, text);
const drop = (page, text) => page.evaluate((dropped) => {
    const data = new DataTransfer();
    data.setData("text/plain", dropped);
    document.getElementById("said").dispatchEvent(new DragEvent("drop",
        { dataTransfer: data, bubbles: true, cancelable: true }));
}, text);

// What an input method does to the field, step by step, as Android's keyboards do it: keys of
// key code 229, a composition that grows (or replaces what the field's selection holds), its
// input events, and text that arrives a task after its key. Each step: { key229 }, { late }
// (a key 229 whose text comes in the next task), { compose: [text, from, to] } (a composition
// of `text` over the field's characters from `from` to `to`, growing a character at a time).
const inputMethod = (page, steps) => page.evaluate(async (all) => {
    const field = document.getElementById("answer");
    const tick = () => new Promise((done) => setTimeout(done, 0));
    const key = (type) => field.dispatchEvent(new KeyboardEvent(type,
        { key: "Unidentified", keyCode: 229, which: 229, bubbles: true, cancelable: true }));
    const insert = (text, from, to, inputType, isComposing) => {
        field.setRangeText(text, from, to, "end");
        field.dispatchEvent(new InputEvent("input",
            { inputType, data: text, isComposing, bubbles: true }));
    };
    for (const step of all) {
        if (step.key229 !== undefined || step.late !== undefined) {
            key("keydown");
            if (step.late !== undefined) {
                await tick();
            }
            const end = field.value.length;
            insert(step.key229 ?? step.late, end, end, "insertText", false);
            key("keyup");
        } else {
            const [text, from, to] = step.compose;
            field.dispatchEvent(new CompositionEvent("compositionstart", { data: "" }));
            let end = to;
            for (let length = 1; length <= text.length; length++) {
                key("keydown");
                insert(text.slice(0, length), from, end, "insertCompositionText", true);
                end = from + length;
                key("keyup");
            }
            field.dispatchEvent(new CompositionEvent("compositionend", { data: text }));
        }
        await tick();
    }
}, steps);

// Digits as Android's number row types them (key 229, no composition), words composed.
const androidType = (page, text) => (/^\d+$/.test(text)
    ? inputMethod(page, [...text].map((digit) => ({ key229: digit })))
    : page.evaluate(() => document.getElementById("answer").value.length)
        .then((at) => inputMethod(page, [{ compose: [text, at, at] }])));

// Menu 1, by the way of typing given: to a round's prompt alone in the transcript.
const toRound = async (page, typeText = (text) => page.keyboard.type(text)) => {
    await typeText("1");
    await page.keyboard.press("Enter");
    await waitFor(page, "the round's prompt alone", (state) =>
        state.lines.join("\n").trimEnd() === roundPrompt.join("\n").trimEnd());
};

// The lines after the round's prompt up to the last that is not blank, once the game has
// answered with `tries` tries left.
const afterThePrompt = async (page, tries) => {
    const state = await waitFor(page, `the answer with ${tries} tries left`,
        withNumber(shown(TEXTS.tries_left)[0], tries));
    const lines = state.lines.slice(roundPrompt.length);
    while (lines.length > 0 && lines.at(-1) === "") {
        lines.pop();
    }
    return lines;
};
// The game's last answer: its direction and tries left, and the line before, the guess's echo.
const lastAnswer = async (page, tries) => {
    const lines = await afterThePrompt(page, tries);
    return { after: lines.at(-3), reply: lines.at(-2), left: lines.at(-1) };
};
const expectAnswer = async (page, tries, guess, direction, what) => {
    const found = await lastAnswer(page, tries);
    const [reply, left] = hint(direction, tries);
    check(found.after === guess && found.reply === reply && found.left === left,
        `${what}: ${guess} read once, ${direction}`, JSON.stringify(found));
};

// What the screen reader's live region holds: what it says as it changes.
const liveRegion = (page) => page.$eval("#game-says", (region) => region.textContent);
// The live region, once it says `text`.
const liveRegionSays = async (page, text) => {
    const deadline = Date.now() + TIMEOUT;
    let said;
    do {
        said = await liveRegion(page);
        if (said.includes(text)) {
            return said;
        }
        await new Promise((done) => setTimeout(done, 50));
    } while (Date.now() < deadline);
    throw new Error(`the live region never said ${JSON.stringify(text)}: ${JSON.stringify(said)}`);
};
const timesIn = (text, part) => text.split(part).length - 1;

// A phone session in which every answer comes by `typeText(page, text)`, with Enter a key: the
// menu's 1 (read twice, as 11, it would quit), a guess, text passed over, and a guess; each
// echoed once, each answer said by the live region. Then `more(page)`, if given.
const phoneSession = async (browser, how, typeText, more) => {
    const page = await open(browser, PHONE);
    const typed = (text) => typeText(page, text);
    await toRound(page, typed);
    await typed("0");
    await page.keyboard.press("Enter");
    check(JSON.stringify(await afterThePrompt(page, 9)) ===
        JSON.stringify(["0", ...hint("HIGHER", 9)]), `${how}: 0, once, is HIGHER`,
        allText(await transcriptState(page)));
    await liveRegionSays(page, hint("HIGHER", 9).join("\n"));
    await typed("abc");
    await page.keyboard.press("Enter");
    await typed("200");
    await page.keyboard.press("Enter");
    const lines = await afterThePrompt(page, 8);
    check(JSON.stringify(lines.slice(4)) === JSON.stringify(["abc", "200", ...hint("LOWER", 8)]),
        `${how}: abc passed over and 200, once, LOWER`, lines.join("\n"));
    await liveRegionSays(page, hint("LOWER", 8).join("\n"));
    if (more) {
        await more(page);
    }
    check(page.problems.length === 0, `${how}: no page error`, page.problems.join("\n"));
    await page.close();
};

// After inserted text: an emoji and a guess dropped on the transcript, read once, as a paste is.
const dropOnTheTranscript = async (page) => {
    await drop(page, "\u{1f642} 0\r");
    await expectAnswer(page, 7, "\u{1f642} 0", "HIGHER", "a drop of an emoji and 0");
};

// What an input method or the browser does to what was typed, in a round: each row types its
// keys, changes them as the row says, and sends the line with Enter; the game reads the guess
// the player sees. 0 is always HIGHER and 200 always LOWER.
// Text inserted over what the field holds from START to END, as a suggestion replaces a word.
const insertOver = async (page, start, end, text) => {
    await page.$eval("#answer", (field, from, to) => field.setSelectionRange(from, to), start, end);
    await insertText(page, text);
};
const CHANGES = [
    { what: "2 recomposed as 200 by the input method", keys: "2",
        change: (page) => inputMethod(page, [{ compose: ["200", 0, 1] }]),
        guess: "200", direction: "LOWER" },
    { what: "200, selected whole, and 0 inserted over it", keys: "200",
        change: (page) => insertOver(page, 0, 3, "0"), guess: "0", direction: "HIGHER" },
    { what: "a key 229 whose text comes a task later", keys: "",
        change: (page) => inputMethod(page, [{ late: "0" }]), guess: "0", direction: "HIGHER" },
    { what: "5 replaced by a suggestion of 200", keys: "5",
        change: (page) => insertOver(page, 0, 1, "200"), guess: "200", direction: "LOWER" },
    { what: "a composition committed as inserted text, then Enter", keys: "",
        change: (page) => inputMethod(page, [{ compose: ["0", 0, 0] }]),
        guess: "0", direction: "HIGHER" },
];
const changesToWhatWasTyped = async (browser) => {
    const page = await open(browser, PHONE);
    await toRound(page);
    let tries = 10;
    for (const { what, keys, change, guess, direction } of CHANGES) {
        await page.keyboard.type(keys);
        await change(page);
        await page.keyboard.press("Enter");
        tries -= 1;
        await expectAnswer(page, tries, guess, direction, what);
    }
    check(page.problems.length === 0, "changes: no page error", page.problems.join("\n"));
    await page.close();
};

// Inserted text and line breaks at once, as dictation and a keyboard's clipboard chip insert
// them: each line end Enter, a CR LF one; a line break and a paragraph inserted, each Enter,
// sending the whole line wherever the caret stands in it.
const insertions = async (browser) => {
    const page = await open(browser, PHONE);
    await insertText(page, "1\n");
    await waitFor(page, "a round after inserted \"1\\n\"", (state) =>
        state.lines.join("\n").trimEnd() === roundPrompt.join("\n").trimEnd());
    await insertText(page, "0\r\n200");
    await page.keyboard.press("Enter");
    const lines = await afterThePrompt(page, 8);
    // The 0 is sent, and answered, as soon as its line end is in the field.
    check(JSON.stringify(lines) === JSON.stringify(["0", ...hint("HIGHER", 9), "", "200",
        ...hint("LOWER", 8)]), "inserted \"0\\r\\n200\" and Enter are 0 and 200",
    lines.join("\n"));
    for (const [guess, command, direction, tries] of [["0", "insertLineBreak", "HIGHER", 7],
        ["200", "insertParagraph", "LOWER", 6]]) {
        await page.keyboard.type(guess);
        await page.$eval("#answer", (field) => field.setSelectionRange(1, 1));
        await page.evaluate((name) => document.execCommand(name), command);
        await expectAnswer(page, tries, guess, direction, `${guess}, the caret inside, and ${
            command}`);
    }
    check(page.problems.length === 0, "insertions: no page error", page.problems.join("\n"));
    await page.close();
};

// Each paste of the table at a round's prompt, then Ctrl-D: the transcript still holds the
// prompt and the table's echo as text, no element but the echo's came in, and the game's
// replies are those the Linux program gives to the same bytes.
const pastes = async (browser) => {
    const page = await open(browser, DESKTOP);
    const rows = [];
    for (const { name, paste: text, echo, replies } of CASES) {
        await toRound(page);
        await paste(page, text);
        await control(page, "d");
        const state = await waitFor(page, `the end after the paste "${name}"`, ended);
        const lines = state.lines.slice(0, state.lines.indexOf(ended));
        const found = [];
        for (let i = 0; i + 1 < lines.length; i++) {
            const reply = /^The number to find is (HIGHER|LOWER)$/.exec(lines[i]);
            const tries = /^Tries left: (\d+)$/.exec(lines[i + 1]);
            if (reply && tries) {
                found.push(reply[1], Number(tries[1]));
            }
        }
        const elements = await page.$$eval("#said *", (all) =>
            all.map((element) => `${element.tagName}.${element.className}`));
        const shownEcho = lines.slice(roundPrompt.length, roundPrompt.length + echo.length);
        rows.push(`${name}: shows ${quoted(shownEcho)}, the game read ${found.join(" ")}`);
        const what = `the paste "${name}" (${quoted(text)})`;
        check(lines.slice(0, roundPrompt.length).join("\n") === roundPrompt.join("\n"),
            `${what} leaves the round's prompt in the transcript`, lines.join("\n"));
        check(elements.every((element) => /^(SPAN\.typed|STRONG\.)$/.test(element)),
            `${what} makes no element but its echo`, elements.join(" "));
        check(JSON.stringify(shownEcho) === JSON.stringify(echo),
            `${what} is echoed as ${quoted(echo)}`, lines.join("\n"));
        check(JSON.stringify(found) === JSON.stringify(replies),
            `${what} is read as on Linux: ${replies.join(" ")}`, lines.join("\n"));
        await page.keyboard.press("x");  // a new game
        await waitFor(page, "a new game's menu", (s) => s.lines.at(-1) === menuLine);
    }
    await page.close();
    return rows;
};

// 1 MB pasted as one word and a guess, at a round's prompt: echoed whole at once, as one text,
// and the game's answer to the guess right. How long it takes, bench/web-timing.mjs measures.
const bigPaste = async (browser) => {
    const page = await open(browser, DESKTOP);
    await toRound(page);
    const size = 1 << 20;
    await paste(page, `${"x".repeat(size - 3)} 0\r`);
    const echoes = await page.$$eval("#said .typed", (all) => all.map((echo) =>
        echo.textContent.length));
    check(JSON.stringify(echoes) === JSON.stringify([size]),  // the paste, its CR as a line end
        "a 1 MB paste is echoed at once, as one text", JSON.stringify(echoes));
    await page.waitForFunction(() =>
        document.getElementById("said").textContent.endsWith("Tries left: 9\n\n"),
    { polling: 100, timeout: BIG_PASTE_WAIT });
    const lines = await afterThePrompt(page, 9);
    check(/^x+ 0$/.test(lines.at(-3) || ""), "the 1 MB paste is echoed to its end");
    check(lines.at(-2) === hint("HIGHER", 9)[0], "the 1 MB paste's guess, 0, is read",
        lines.slice(-2).join("\n"));
    await page.close();
};

// The keys at the menu's prompt: Backspace, arrows and function keys edit the field as any
// field's, and leave the transcript alone; 1, Ctrl-D and Enter give the game 1 and a line end,
// which plays a round (11, or anything the keys left in the line, would quit). Ctrl-D on an
// empty line ends the input; the key that starts the next game is not typed in it, nor are
// lines pasted past the end of a game.
const editingKeys = async (browser) => {
    const page = await open(browser, DESKTOP);
    const bare = async (what) => {
        const state = await transcriptState(page);
        check(state.lines.at(-1) === menuLine && state.typed === "",
            `${what} leaves the bare prompt and an empty field`, quoted(state));
    };
    const press = async (...keys) => {
        for (const key of keys) {
            await page.keyboard.press(key);
        }
    };
    await press("Backspace", "Backspace");
    await bare("Backspace on an empty line");
    await page.keyboard.type("12");
    await press("ArrowLeft", "Home", "F5", "F1", "End", "Backspace", "Backspace");
    await bare("12, arrows, Home, F5, F1, End and two Backspaces");
    await page.keyboard.type("5");
    await control(page, "a");
    await press("Backspace");
    await bare("5, Ctrl-A and Backspace");
    await page.keyboard.type("1");
    await control(page, "d");
    let state = await transcriptState(page);
    check(state.lines.at(-1) === `${menuPrompt}1` && state.typed === "",
        "Ctrl-D sends the 1 without a line end", quoted(state));
    await press("Enter");
    await waitFor(page, "a round after 1, Ctrl-D and Enter", (s) =>
        s.lines.join("\n").trimEnd() === roundPrompt.join("\n").trimEnd());
    await control(page, "d");
    await waitFor(page, "the end of the game", ended);
    await page.keyboard.type("1");
    state = await waitFor(page, "a new game's menu", (s) =>
        allText(s).split(ended)[1].includes(menuLine));
    check(state.typed === "", "the key that starts a new game is not typed", quoted(state));
    // Lines pasted past a game's end are no answers to the next game's menu: the 1 after the
    // 0 that quits would start a round there, and the 5 typed then be a guess, not a quit.
    await paste(page, "0\r1\r");
    await waitFor(page, "the end of the game that the pasted 0 quit", (s) =>
        allText(s).split(ended).length === 3);
    await page.keyboard.type("x");
    await waitFor(page, "the next game's menu", (s) => s.lines.at(-1) === menuLine);
    await page.keyboard.type("5");
    await page.keyboard.press("Enter");
    state = await waitFor(page, "the end of the game that 5 quit", (s) =>
        allText(s).split(ended).length === 4);
    check(!allText(state).split(ended)[2].includes(roundPrompt[1]),
        "the line pasted after the 0 that quit answered no menu", allText(state));
    await page.close();
};

// What the live region says through a game: the banner as its title, not its box; each answer
// once; nothing for what is typed or erased (the screen reader says the keys itself); ^C once
// and the end notice; the next game's banner as the first's.
const spoken = async (browser) => {
    const page = await open(browser, DESKTOP);
    const title = shown(TEXTS.banner).find((line) => /[A-Z]/.test(line)).replace(/[|_ ]/g, "");
    const banner = async (what) => {
        const said = await liveRegionSays(page, menuLine.trim());
        check(timesIn(said, title) === 1 && !/[|_]/.test(said),
            `${what}: the banner said as its title, ${title}, once, and none of its box`, said);
    };
    await banner("the first game");
    await toRound(page);
    await liveRegionSays(page, shown(TEXTS.round_prompt).join("\n").trim());
    await page.keyboard.type("0");
    await page.keyboard.press("Enter");
    const higher = hint("HIGHER", 9).join("\n");
    const said = await liveRegionSays(page, higher);
    check(timesIn(said, higher) === 1 && !said.includes("0\n"),
        "the answer to 0 said once, and not the echo", said);
    await page.keyboard.type("5");
    await page.keyboard.press("Backspace");
    check(await liveRegion(page) === "", "5 typed and erased: nothing said",
        JSON.stringify(await liveRegion(page)));
    await page.keyboard.type("12");
    await control(page, "c");
    const interrupted = "The game was interrupted. Press a key to play again.";
    const end = await liveRegionSays(page, interrupted);
    check(end === `^C\n${interrupted}`, "Ctrl-C: ^C said once, then the end notice",
        JSON.stringify(end));
    await page.keyboard.press("x");
    await banner("the next game");
    await control(page, "d");
    check(await liveRegionSays(page, ended) === ended, "Ctrl-D at the menu: the end notice");
    check(page.problems.length === 0, "the live region: no page error", page.problems.join("\n"));
    await page.close();
};

await reportFailures(browserName, async () => {
    const browser = await launch();
    try {
        console.log(`${browserName}: ${await browser.version()}`);
        await phoneSession(browser, "keys", (page, text) => page.keyboard.type(text));
        await phoneSession(browser, "the Android way", androidType);
        console.log("phone sessions typed by keys and the Android way: each answer once, " +
            "said aloud");
        await phoneSession(browser, "inserted text", insertText, dropOnTheTranscript);
        console.log("a phone session of inserted text, and a drop: each answer once, said aloud");
        await changesToWhatWasTyped(browser);
        console.log("a recomposition, an insertion over a selection, a late key 229, a " +
            "suggestion and a composition's commit: each read as the player sees it");
        await insertions(browser);
        console.log("inserted line ends, line breaks and paragraphs as Enter");
        await spoken(browser);
        console.log("the live region: the banner's title, each answer once, nothing typed or " +
            "erased, ^C once and the end notice");
        for (const row of await pastes(browser)) {
            console.log(`paste ${row}`);
        }
        await bigPaste(browser);
        console.log("a 1 MB paste echoed at once, and its guess read");
        await editingKeys(browser);
        console.log("Backspace, arrows, Home, F-keys, Ctrl-A, Ctrl-D and the new game's key");
    } finally {
        await close(browser);
    }
});
