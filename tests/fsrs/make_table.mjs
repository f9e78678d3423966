// Computes review sequences with the reference FSRS-6 scheduler (ts-fsrs) and writes them as the
// table the C++ scheduler's test reads. With --check, compares instead and fails on a difference.
//
// Lines: "review <sequence> <elapsed days> <rating> <stability> <difficulty>" (a sequence's first
// review starts from nothing), "curve <elapsed days> <stability> <retrievability>" and
// "interval <stability> <desired retention> <days>".
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

let tsFsrs;
try {
    tsFsrs = await import("ts-fsrs");
} catch {
    console.log("ts-fsrs is not installed: npm ci --prefix tests/fsrs");
    process.exit(77);
}
const model = tsFsrs.fsrs({ enable_fuzz: false, enable_short_term: true }).model;
const { decay, factor } = model.algorithm.getDecayFactor();

const lines = [];
let sequence = 0;
function run(reviews) {
    ++sequence;
    let state = null;
    for (const [elapsed, rating] of reviews) {
        state = model.step({ memoryState: state, rating, elapsedDays: elapsed });
        lines.push(`review ${sequence} ${elapsed} ${rating} ${state.stability} ${state.difficulty}`);
    }
}

// A small fixed generator, so that the table is the same on every run.
let seed = 20261218;
function next() {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
}
function pick(list) {
    return list[Math.floor(next() * list.length)];
}

const ratings = [1, 2, 3, 4];
const elapsedTimes = [0, 0.25, 0.5, 1, 2.5, 7, 30, 365, 3650];
for (const rating of ratings) {
    run([[0, rating]]);
}
for (const first of ratings) {
    for (const second of ratings) {
        for (const elapsed of elapsedTimes) {
            run([[0, first], [elapsed, second]]);
        }
    }
}
// Several reviews on one day, then the days after.
for (const rating of ratings) {
    run([[0, 3], [0, rating], [0, rating], [0, 1], [0, 3], [1, rating], [0, rating]]);
}
// Long sequences with lapses: mostly right, at times wrong, at gaps from minutes to years.
const gaps = [0, 0, 0.01, 0.3, 1, 1, 2, 3, 5, 8, 13, 21, 40, 90, 180, 400, 1000, 5000];
const weighted = [1, 1, 2, 3, 3, 3, 3, 4];
for (let i = 0; i < 40; ++i) {
    const reviews = [[0, pick(ratings)]];
    for (let j = 0; j < 30; ++j) {
        reviews.push([pick(gaps), pick(weighted)]);
    }
    run(reviews);
}
// Only right, or only wrong, for a long time.
for (const rating of ratings) {
    run(Array.from({ length: 25 }, (_, j) => [j === 0 ? 0 : 2 ** Math.min(j, 14), rating]));
}

const stabilities = [0.001, 0.1, 0.212, 1, 2.3065, 10, 100, 1000, 36500];
for (const stability of stabilities) {
    for (const elapsed of [0, 0.5, 1, 3, 10, 100, 365, 36500]) {
        const retrievability = model.forgettingCurve({ stability, difficulty: 5 }, elapsed);
        lines.push(`curve ${elapsed} ${stability} ${retrievability}`);
    }
    for (const retention of [0.7, 0.8, 0.85, 0.9, 0.95, 0.97]) {
        // The reference rounds its interval to whole days: the days before rounding, from its
        // own constants.
        const days = (stability / factor) * (Math.pow(retention, 1 / decay) - 1);
        lines.push(`interval ${stability} ${retention} ${days}`);
    }
}

const table = lines.join("\n") + "\n";
const path = join(dirname(fileURLToPath(import.meta.url)), "reference.txt");
if (process.argv.includes("--check")) {
    if (readFileSync(path, "utf8") !== table) {
        console.error(`${path} differs from what ts-fsrs computes now: run node ${process.argv[1]}`);
        process.exit(1);
    }
    console.log(`${path} is what ts-fsrs computes (${lines.length} lines)`);
} else {
    writeFileSync(path, table);
    console.log(`wrote ${lines.length} lines to ${path}`);
}
