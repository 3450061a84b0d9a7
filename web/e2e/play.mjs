// The browser build played as a phone player would: headless Chromium at 844 x 390 CSS px with
// touch, every control pressed by a touch at the place it is drawn. Checks that the page loads,
// PLAY and START start level 0, holding GO moves the taxi, hiding the page pauses the game, and a
// reload keeps the coins earned before it. Writes a screenshot of the ride.
// usage: node play.mjs SITE_DIR OUT_DIR
import assert from "node:assert/strict";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

const [site, out] = process.argv.slice(2).map((p) => resolve(p));
mkdirSync(out, { recursive: true });
const log = [];
const step = (text) => console.log(`play: ${text}`);

// The browser from the machine's packages, never one a tool downloads; WebGL2 on SwiftShader.
function launch(profile) {
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--use-gl=angle", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true,
  });
}

async function state(page) { return JSON.parse(await page.evaluate(() => UTF8ToString(Module._taxi_state()))); }

async function waitFor(page, what, test, seconds = 60) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page).catch(() => null);
    if (s && test(s)) return s;
    if (Date.now() > until) throw new Error(`${what} did not happen within ${seconds} s; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(100);
  }
}

// The centre of the widget in CSS px; drawable pixels are CSS px times the canvas's ratio.
async function centreOf(page, name, seconds = 30) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const found = await page.evaluate((n) => {
      const rect = JSON.parse(Module.ccall("taxi_widget_rect", "string", ["string"], [n]));
      if (!rect) return null;
      const canvas = Module.canvas, ratio = canvas.width / canvas.getBoundingClientRect().width;
      return { x: (rect[0] + rect[2] / 2) / ratio, y: (rect[1] + rect[3] / 2) / ratio };
    }, name);
    if (found) return found;
    if (Date.now() > until) throw new Error(`no widget "${name}" on screen within ${seconds} s`);
    await page.waitForTimeout(100);
  }
}

// A finger on the screen: down at a point, held for `ms`, lifted.
async function touch(page, cdp, name, ms = 80) {
  const { x, y } = await centreOf(page, name);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
  await page.waitForTimeout(ms);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  step(`touched ${name} at (${x.toFixed(0)}, ${y.toFixed(0)}) for ${ms} ms`);
}

async function open(context) {
  const page = context.pages()[0] || (await context.newPage());
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push(`page error: ${e.message}`));
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.taxiFirstFrame && window.taxiFirstFrame() !== null, null, { timeout: 120000 });
  step(`first frame after ${Date.now() - start} ms`);
  return { page, cdp: await context.newCDPSession(page) };
}

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), "taxi-chromium-"));
let context;
try {
  context = await launch(profile);
  let { page, cdp } = await open(context);
  await waitFor(page, "the menu", (s) => s.scene === "Menu");

  // Coins earned by touch: the free-coins advert, watched and closed by a tap anywhere (as a
  // full-screen advert takes every touch), then the reward claimed.
  const before = await state(page);
  await touch(page, cdp, "FreeCoinsButton");
  await page.waitForTimeout(1500);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 422, y: 195, id: 2 }] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await touch(page, cdp, "RewardClaimButton");
  const earned = await waitFor(page, "coins from the advert", (s) => s.coins > before.coins, 30);
  step(`coins ${before.coins} -> ${earned.coins}`);

  await touch(page, cdp, "PlayButton");
  await waitFor(page, "level 0", (s) => s.scene === "MainScene" && s.taxi !== null);
  await touch(page, cdp, "StartButton");
  const parked = await waitFor(page, "the ride to start", (s) => s.timeScale > 0 && !s.paused);
  await page.waitForTimeout(500);
  const still = await state(page);
  await touch(page, cdp, "Throttle", 2500);
  const driven = await state(page);
  const moved = Math.hypot(driven.taxi[0] - still.taxi[0], driven.taxi[2] - still.taxi[2]);
  step(`holding GO moved the taxi ${moved.toFixed(2)} m (from ${JSON.stringify(parked.taxi)})`);
  assert.ok(moved > 1.0, `the taxi moved only ${moved} m while GO was held`);
  await page.screenshot({ path: join(out, "phone-ride.png") });
  step(`screenshot ${join(out, "phone-ride.png")}`);

  // Hidden, the game pauses as on losing the focus; shown again, it stays paused for the player.
  await setHidden(page, true);
  const hidden = await waitFor(page, "the pause on hiding", (s) => s.paused && s.timeScale === 0, 10);
  const at = hidden.taxi;
  await page.waitForTimeout(1000);
  const later = await state(page);
  assert.deepEqual(later.taxi, at, "the taxi moved while the page was hidden");
  await setHidden(page, false);
  step("hiding the page paused the game");
  await page.screenshot({ path: join(out, "phone-paused.png") });

  // A reload keeps what was earned: the store reached the browser's storage on commit.
  await page.waitForTimeout(500);
  await page.reload();
  await page.waitForFunction(() => window.taxiFirstFrame && window.taxiFirstFrame() !== null, null, { timeout: 120000 });
  const reloaded = await waitFor(page, "the menu after the reload", (s) => s.scene === "Menu");
  assert.equal(reloaded.coins, earned.coins, "the coins earned before the reload were lost");
  step(`after the reload: coins ${reloaded.coins}`);
  await page.screenshot({ path: join(out, "phone-menu.png") });
  console.log("play: passed");
} catch (error) {
  console.log(`play: FAILED: ${error.stack || error}`);
  console.log("play: the page's last console lines:\n" + log.slice(-40).join("\n"));
  process.exitCode = 1;
} finally {
  if (context) await context.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
