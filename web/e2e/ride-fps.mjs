// Frames per second of one ride in the browser build against the desktop build, side by side:
// the same ride (from the menu: its start advert closed, PLAY, START, then GO held for 8 s) at
// the same size (1280 x 720 pixels), on a fresh store each time. The browser is headless
// Chromium (WebGL2 on SwiftShader); the desktop build runs in a window on Xvfb (OpenGL ES on
// Mesa's llvmpipe): both draw on the CPU. The desktop is driven by xdotool at the places the
// browser's game gave for the same controls, and paced to 60 Hz as the browser's frames are.
// Repetitions alternate which build goes first, so that a change in the machine's load falls on
// both.
// usage: node ride-fps.mjs SITE_DIR NATIVE_TAXI [REPETITIONS]
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launch, open, ride, summary } from "./browser.mjs";
import { serve } from "./serve.mjs";

const [site, native] = process.argv.slice(2, 4).map((p) => resolve(p));
const repetitions = Number(process.argv[4] || 5);
const seconds = 8, size = { width: 1280, height: 720 };
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function browserRide(url) {
  const profile = mkdtempSync(join(tmpdir(), "taxi-fps-"));
  const context = await launch(profile, size);
  try {
    const { page, cdp } = await open(context, url, []);
    return await ride(page, cdp, seconds);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

// An X server of our own on a free display, at the ride's size.
function startXvfb() {
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${size.width}x${size.height}x24`, "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  return new Promise((done, fail) => {
    server.stdio[3].once("data", (d) => done({ server, display: `:${String(d).trim()}` }));
    server.once("exit", () => fail(new Error("Xvfb did not start")));
  });
}

async function waitForLine(file, text, what, limit = 60000) {
  for (const until = Date.now() + limit; Date.now() < until; await sleep(100)) {
    if (existsSync(file) && readFileSync(file, "utf8").includes(text)) return;
  }
  throw new Error(`desktop: ${what} did not happen within ${limit / 1000} s`);
}

async function desktopRide(at) {
  const { server, display } = await startXvfb();
  const data = mkdtempSync(join(tmpdir(), "taxi-fps-desktop-"));
  const env = { ...process.env, DISPLAY: display, XDG_DATA_HOME: data, SDL_AUDIODRIVER: "dummy" };
  const game = spawn(native, ["--prefs", join(data, "prefs.db"), "--fps"], { env, stdio: ["ignore", "pipe", "ignore"] });
  const rates = [];
  let holding = false;
  game.stdout.on("data", (d) => {
    for (const m of String(d).matchAll(/fps ([0-9.]+)/g)) if (holding) rates.push(Number(m[1]));
  });
  const x = (...args) => execFileSync("xdotool", args.map(String), { env });
  const tap = (p) => x("mousemove", Math.round(p.x), Math.round(p.y), "click", 1);
  const log = join(data, "citytaxi", "taxi.log");
  try {
    await waitForLine(log, "Displayed app open ad", "the start advert");
    await sleep(1500);
    tap({ x: size.width / 2, y: size.height / 2 });
    await waitForLine(log, "Closed app open ad", "closing the start advert");
    tap(at.PlayButton);
    await waitForLine(log, "Level Id: 0", "level 0");
    // START shows once the level's opening fade has cleared; a tap where it is not yet lands
    // on no control.
    for (let i = 0; i < 6; ++i, await sleep(1000)) tap(at.StartButton);
    x("mousemove", Math.round(at.Throttle.x), Math.round(at.Throttle.y), "mousedown", 1);
    holding = true;
    await sleep(seconds * 1000 + 500);
    holding = false;
    x("mouseup", 1);
    return rates.slice(0, seconds);
  } finally {
    game.kill();
    server.kill();
    rmSync(data, { recursive: true, force: true });
  }
}

const fixed = (v) => v.toFixed(2);
const served = await serve(site);
const url = `http://127.0.0.1:${served.address().port}/`;
const medians = { browser: [], desktop: [], ratio: [] };
try {
  // The controls lie where the first browser ride found them, on the desktop too.
  let at = null;
  for (let i = 0; i < repetitions; ++i) {
    let browser, desktop;
    if (i % 2 === 0 || !at) {
      browser = await browserRide(url);
      at = at || browser.at;
      desktop = await desktopRide(at);
    } else {
      desktop = await desktopRide(at);
      browser = await browserRide(url);
    }
    if (browser.moved < 1) throw new Error(`the browser's taxi moved only ${browser.moved} m with GO held`);
    const b = summary(browser.fps).median, d = summary(desktop).median;
    medians.browser.push(b), medians.desktop.push(d), medians.ratio.push(d / b);
    console.log(`ride ${i + 1}: browser ${browser.fps.map(fixed).join(" ")} fps; desktop ${desktop.map(fixed).join(" ")} fps`);
  }
} finally {
  served.close();
}
for (const [name, values] of Object.entries(medians)) {
  const s = summary(values);
  console.log(`${name === "ratio" ? "desktop / browser" : name + " fps"} over ${repetitions} rides (min/median/max of each ride's median): ` +
    `${fixed(s.min)} / ${fixed(s.median)} / ${fixed(s.max)}`);
}
