// Opens a written results report in Debian's Chromium and checks what it shows and what each
// "Analysis" form posts to a local server.
// Usage: node report.test.mjs <path of report_page_writer>
//
// Charset: the page is windows-1252 bytes and names no charset. Chromium then decodes it with
// its default for the locale, windows-1252 for en-US, and a form posts in the page's charset,
// so every byte reaches the site as the module holds it. The test fixes the locale and checks
// the charset the browser chose before anything else.

import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

process.env.PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD = '1';

const writer = process.argv[2];
if (!writer) {
    console.error('usage: node report.test.mjs <report_page_writer>');
    process.exit(2);
}

let chromium;
try {
    ({ chromium } = await import('playwright-core'));
} catch (error) {
    console.error('playwright-core is missing: run npm ci --prefix tests/browser\n' + error);
    process.exit(1);
}

const blue = 'rgb(0, 0, 255)';
const red = 'rgb(255, 0, 0)';

// The exam of ReportPageWriter.cpp, form by form, in the order the exam showed the questions.
// Texts are windows-1252 bytes, one character per byte; answers are in answer table order.
const forms = [
    {
        target: '/explain/3',
        colour: red,
        question: 'Which of these are special in HTML? <b>not bold</b>',
        answers: ['a < b', 'a > b', 'say "hi"', 'R&D', '&lt; stays as typed'],
        choices: ['True', 'False', 'False', 'True', 'False'],
    },
    {
        target: '/explain/1?x=1&y=2',
        colour: blue,
        question: 'Pick the caf\xE9 price in \x80',
        answers: ['caf\xE9 costs \x80 3', "it's free", 'none'],
        choices: ['True', 'False', 'False'],
    },
    {
        target: '/explain/4',
        colour: blue,
        question: 'Two lines:\r\nsecond line',
        answers: ['Alpha', 'Beta\r\nline two', 'Gamma'],
        choices: ['True', 'True', 'False'],
    },
    {
        target: '/explain/2',
        colour: red,
        question: "A question with no answers, 'quoted'",
        answers: [],
        choices: [],
    },
];
const examName = 'Browser check: caf\xE9 & <friends>';

// A 1 x 1 GIF standing in for the program's logo.
const logo = Buffer.from('R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==', 'base64');

const failures = [];
function check(ok, what) {
    if (!ok) {
        failures.push(what);
    }
}
function same(actual, expected, what) {
    check(
        JSON.stringify(actual) === JSON.stringify(expected),
        `${what}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`,
    );
}

// Node's TextDecoder reads windows-1252 as Latin-1 (0x80 is not the euro sign), so the 32 codes
// where the two differ are mapped here; the five undefined ones stay as they are.
const cp1252High =
    '\u20AC\x81\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\x8D\u017D\x8F' +
    '\x90\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\x9D\u017E\u0178';
const fromCp1252 = (bytes) =>
    bytes.replace(/[\x80-\x9F]/g, (c) => cp1252High[c.charCodeAt(0) - 0x80]);

// An application/x-www-form-urlencoded body as [name, value] pairs of bytes (one char a byte).
function parseForm(body) {
    const text = body.toString('latin1');
    const decode = (part) =>
        part
            .replace(/\+/g, ' ')
            .replace(/%([0-9A-Fa-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
    return text === '' ? [] : text.split('&').map((pair) => pair.split('=').map(decode));
}

const posts = [];
let postArrived = () => {};
const server = http.createServer((request, response) => {
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', () => {
        if (request.method === 'POST') {
            const type = request.headers['content-type'];
            posts.push({ url: request.url, type, body: Buffer.concat(chunks) });
            postArrived();
        }
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        response.end('<html><body>Explained</body></html>');
    });
});

function waitForPosts(count) {
    return new Promise((resolve, reject) => {
        const fail = () => reject(new Error(`the form ${count} posted nothing`));
        const deadline = setTimeout(fail, 20000);
        postArrived = () => {
            if (posts.length >= count) {
                clearTimeout(deadline);
                resolve();
            }
        };
        postArrived();
    });
}

const scratch = mkdtempSync(path.join(os.tmpdir(), 'proctora-report-'));
let context;
try {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const port = server.address().port;

    // A program folder whose name needs percent-encoding in a file URL.
    const appFolder = path.join(scratch, 'App folder #1 \u00e9');
    mkdirSync(appFolder);
    writeFileSync(path.join(appFolder, 'PRGLogo.gif'), logo);
    const written = spawnSync(writer, [appFolder, String(port)], { encoding: 'utf8' });
    if (written.status !== 0) {
        throw new Error(`the writer failed (${written.status}): ${written.stderr}`);
    }

    const profile = path.join(scratch, 'profile');
    mkdirSync(profile);
    context = await chromium.launchPersistentContext(profile, {
        executablePath: '/usr/bin/chromium',
        headless: true,
        locale: 'en-US',
        args: [
            '--no-sandbox',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
        ],
    });
    const page = context.pages()[0] ?? (await context.newPage());
    await page.goto(pathToFileURL(path.join(appFolder, 'Results.htm')).href);

    same(await page.evaluate(() => document.characterSet), 'windows-1252', 'page charset');
    same(await page.title(), 'Proctora Gold Analysis', 'title');
    const image = await page.$eval('img', (img) => ({
        src: img.src,
        loaded: img.complete && img.naturalWidth > 0,
    }));
    const logoUrl = pathToFileURL(path.join(appFolder, 'PRGLogo.gif')).href;
    same(image, { src: logoUrl, loaded: true }, 'logo');
    const heading = await page.$eval('h2', (h2) => h2.textContent);
    check(heading.endsWith(fromCp1252(examName)), `exam name in the heading: ${heading}`);

    const shown = await page.$$eval('form', (all) =>
        all.map((form) => {
            // The form ends with its cell; the question text is in the next cell.
            const cell = form.querySelector("input[type='submit']").closest('td');
            const font = cell.nextElementSibling.querySelector('font');
            return { text: font.textContent, colour: getComputedStyle(font).color };
        }),
    );
    same(shown.length, forms.length, 'number of forms');
    forms.forEach((form, i) => {
        // The HTML parser turns a CR LF in text into one LF.
        const text = ' ' + fromCp1252(form.question).replace(/\r\n/g, '\n');
        same(shown[i], { text, colour: form.colour }, `question ${i + 1} as shown`);
    });

    for (let i = 0; i < forms.length; i++) {
        await page.locator('form').nth(i).locator("input[type='submit']").click();
        await waitForPosts(i + 1);
    }

    forms.forEach((form, i) => {
        const post = posts[i];
        same(post.url, form.target, `form ${i + 1} address`);
        same(post.type, 'application/x-www-form-urlencoded', `form ${i + 1} content type`);
        const expected = [
            ['aid', '0'],
            ...form.answers.map((text, n) => [`AnswerText${n + 1}`, text]),
            ...form.choices.map((choice, n) => [`Choice${n + 1}`, choice]),
        ];
        same(parseForm(post.body), expected, `form ${i + 1} fields`);
    });
    same(posts.length, forms.length, 'number of posts');
} catch (error) {
    failures.push(String(error && error.stack ? error.stack : error));
} finally {
    await context?.close();
    server.close();
    rmSync(scratch, { recursive: true, force: true });
}

if (failures.length > 0) {
    console.error(failures.join('\n'));
    process.exit(1);
}
console.log(`results report in Chromium: ${forms.length} forms shown and posted as expected`);
