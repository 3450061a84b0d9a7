// The browser build played as a phone player would: headless Chromium at 844 x 390 CSS px with
// touch, every control pressed by a touch at the place it is drawn. Checks that the page loads,
// PLAY and START start level 0, holding GO moves the taxi, hiding the page pauses the game, and a
// reload keeps the coins earned before it, a second tab does not take the store, and the game
// starts offline from the cache. Writes screenshots of the ride, the pause and the menu.
// usage: node play.mjs SITE_DIR OUT_DIR
import assert from "node:assert/strict";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { closeAdvert, closeStartAdvert, firstFrame, holdGo, launch, open, setHidden, startLevelZero, state, touch, waitFor } from "./browser.mjs";
import { serve } from "./serve.mjs";

const [site, out] = process.argv.slice(2).map((p) => resolve(p));
mkdirSync(out, { recursive: true });
const log = [];
const step = (text) => console.log(`play: ${text}`);

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), "taxi-chromium-"));
let context;
try {
  context = await launch(profile);
  const started = Date.now();
  const { page, cdp } = await open(context, url, log);
  step(`first frame after ${Date.now() - started} ms`);
  await waitFor(page, "the menu", (s) => s.scene === "Menu");

  // Coins earned by touch: the free-coins advert, watched and closed by a tap anywhere (as a
  // full-screen advert takes every touch), then the reward claimed.
  await closeStartAdvert(page, cdp);
  const before = await state(page);
  await touch(page, cdp, "FreeCoinsButton");
  await waitFor(page, "the rewarded advert", (s) => s.advert, 10);
  await closeAdvert(page, cdp);
  await touch(page, cdp, "RewardClaimButton");
  const earned = await waitFor(page, "coins from the advert", (s) => s.coins > before.coins, 30);
  step(`coins ${before.coins} -> ${earned.coins}`);

  await closeAdvert(page, cdp);
  const parked = (await startLevelZero(page, cdp)).started;
  await page.waitForTimeout(500);
  const moved = await holdGo(page, cdp, 2500);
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
  await firstFrame(page);
  const reloaded = await waitFor(page, "the menu after the reload", (s) => s.scene === "Menu");
  assert.equal(reloaded.coins, earned.coins, "the coins earned before the reload were lost");
  step(`after the reload: coins ${reloaded.coins}`);
  await page.screenshot({ path: join(out, "phone-menu.png") });

  // The name field raises the phone's keyboard (the page's hidden input takes the focus) and what
  // is typed on it reaches the field.
  await closeStartAdvert(page, cdp);
  await touch(page, cdp, "ProfileButton");
  await touch(page, cdp, "NameInput");
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === "keyboard", null, { timeout: 10000 });
  await page.keyboard.insertText("Ann");
  await page.waitForTimeout(300);
  await page.screenshot({ path: join(out, "phone-name.png") });
  step("the name field raised the keyboard");

  // Held upright, the phone is asked to turn.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("rotate")).display), "flex",
    "portrait shows no hint to turn the phone");
  await page.screenshot({ path: join(out, "phone-portrait.png") });
  await page.setViewportSize({ width: 844, height: 390 });
  step("portrait asks to turn the phone");

  // A second tab plays without the store and says so; the first keeps it.
  const second = await context.newPage();
  second.on("console", (m) => log.push(`second tab: ${m.text()}`));
  await second.goto(url);
  await firstFrame(second);
  const told = await second.evaluate(() => ({ owner: Module.storeOwner, notice: document.getElementById("notice").textContent }));
  assert.equal(told.owner, false, "the second tab took the store");
  assert.match(told.notice, /another tab/, "the second tab does not say that its progress is not saved");
  assert.equal(await page.evaluate(() => Module.storeOwner), true, "the first tab lost the store");
  await second.screenshot({ path: join(out, "phone-second-tab.png") });
  await second.close();
  step("a second tab plays without saving and says so");

  // Once the worker has cached the game, it starts without the network.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 }).catch(() => page.reload());
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
  await context.setOffline(true);
  await page.reload();
  await firstFrame(page);
  const offline = await waitFor(page, "the menu offline", (s) => s.scene === "Menu");
  assert.equal(offline.coins, earned.coins, "offline, the saved coins are missing");
  await context.setOffline(false);
  step("the game starts offline from the cache");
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
