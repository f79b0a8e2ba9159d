// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// node web-timing.mjs CHROMIUM NODE_MODULES PAGE FLOOR MENU RUNS: opens PAGE and FLOOR (the
// same page, whose script only writes the banner into the same terminal) in turns, RUNS times
// each, in headless Chromium, and prints as JSON the milliseconds from the start of each
// page's navigation to the first frame whose terminal shows MENU (the menu's last line), and,
// for PAGE, from the Enter of a guess to the frame that shows its hint.
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [chromium, modules, page, floor, menu, runs] = process.argv.slice(2);
const puppeteer = createRequire(join(resolve(modules), "noop.js"))("puppeteer-core");
const profile = mkdtempSync(join(tmpdir(), "quindarveltoska-bench-"));
const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync",
        ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])],
});

// In the page, from its first script on: the time of the first frame whose terminal holds
// `text` after `mark`, the moment it was set.
const watcher = () => {
    window.benchmark = { seen: null, text: null, since: 0 };
    const look = () => {
        const found = window.quindarveltoska?.terminal;
        const wanted = window.benchmark.text;
        if (found && wanted && window.benchmark.seen === null) {
            const buffer = found.buffer.active;
            for (let i = 0; i < buffer.length; i++) {
                if (buffer.getLine(i).translateToString(true).includes(wanted)) {
                    window.benchmark.seen = performance.now() - window.benchmark.since;
                    break;
                }
            }
        }
        requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
};

const timeToShow = async (tab, text, act) => {
    await tab.evaluate((wanted) => {
        window.benchmark.seen = null;
        window.benchmark.text = wanted;
        window.benchmark.since = performance.now();
    }, text);
    await act?.();
    await tab.waitForFunction(() => window.benchmark.seen !== null, { timeout: 20000 });
    return tab.evaluate(() => window.benchmark.seen);
};

const startUp = async (url) => {
    const tab = await browser.newPage();
    await tab.evaluateOnNewDocument(watcher);
    await tab.evaluateOnNewDocument((wanted) => {
        window.addEventListener("DOMContentLoaded", () => {
            window.benchmark.text = wanted;
        });
    }, menu);
    await tab.goto(url, { waitUntil: "load" });
    await tab.waitForFunction(() => window.benchmark.seen !== null, { timeout: 20000 });
    // Since the navigation began: performance.now() counts from there.
    return { tab, banner: await tab.evaluate(() => window.benchmark.seen) };
};

const results = { page: [], floor: [], hint: [] };
for (let run = 0; run < Number(runs); run++) {
    for (const [name, url] of run % 2 ? [["floor", floor], ["page", page]]
        : [["page", page], ["floor", floor]]) {
        const { tab, banner } = await startUp(pathToFileURL(resolve(url)).href);
        results[name].push(banner);
        if (name === "page") {
            await tab.keyboard.type("1\n");
            await tab.waitForFunction(() => window.quindarveltoska.terminal.buffer.active
                .getLine(1).translateToString(true).startsWith("Write"), { timeout: 20000 });
            results.hint.push(await timeToShow(tab, "Tries left", () => tab.keyboard.type("0\n")));
        }
        await tab.close();
    }
}
await browser.close();
rmSync(profile, { recursive: true, force: true });
console.log(JSON.stringify(results));
