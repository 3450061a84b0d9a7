// The browser build at the shapes phones have in landscape, from 16:9 to 21:9 and 360 to 430 CSS
// px tall, one of them at a phone's pixel density: at each, PLAY and START are touched where they are drawn,
// the driving controls and the HUD's labels must lie wholly on the screen and be reached by a
// finger (as the game lays them out, read from the game), GO held by touch must move the taxi,
// and a screenshot of the ride is written.
// usage: node shapes.mjs SITE_DIR OUT_DIR [WIDTHxHEIGHT...]   (the shapes named, or every one)
import assert from "node:assert/strict";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { closeStartAdvert, holdGo, launch, layout, open, startLevelZero, waitFor } from "./browser.mjs";
import { serve } from "./serve.mjs";

// CSS px and the device pixels per CSS px the page is drawn at. One shape is drawn at a phone's
// density of 3, which checks the browser's side of density (touches and the drawn size scaled);
// the others at 1, as the browser here draws on the CPU and pays for every pixel. The layout at
// phones' full pixel sizes is walked natively by the screen check's tests.
const shapes = [
  { width: 640, height: 360, ratio: 1 },
  { width: 740, height: 360, ratio: 1 },
  { width: 800, height: 360, ratio: 1 },
  { width: 844, height: 390, ratio: 3 },
  { width: 915, height: 412, ratio: 1 },
  { width: 932, height: 430, ratio: 1 },
  { width: 1004, height: 430, ratio: 1 },
];
const controls = ["Throttle", "Brake", "SteerLeft", "SteerRight", "PauseButton", "SeatbeltButton"];
const labels = ["Speedometer", "GameCoins"];

const [site, out] = process.argv.slice(2, 4).map((p) => resolve(p));
const only = process.argv.slice(4);
const chosen = only.length ? shapes.filter((s) => only.includes(`${s.width}x${s.height}`)) : shapes;
mkdirSync(out, { recursive: true });
const step = (text) => console.log(`shapes: ${text}`);

function inside(rect, screen) {
  const [x, y, w, h] = rect, slack = 2;
  return x >= -slack && y >= -slack && x + w <= screen[0] + slack && y + h <= screen[1] + slack;
}

// The ride's screen as the game lays it out: the whole viewport drawn, every named control and
// label seen, on the screen and, for a control, reached by a finger at its centre.
function checkRide(seen, shape, name) {
  const drawn = [Math.round(shape.width * shape.ratio), Math.round(shape.height * shape.ratio)];
  assert.ok(Math.abs(seen.screen[0] - drawn[0]) <= 1 && Math.abs(seen.screen[1] - drawn[1]) <= 1,
    `${name}: the game draws ${seen.screen} pixels on a ${drawn} pixel viewport`);
  for (const wanted of [...controls, ...labels]) {
    const widget = seen.seen.find((w) => w.name === wanted);
    assert.ok(widget, `${name}: "${wanted}" is not on the ride's screen`);
    assert.ok(inside(widget.rect, seen.screen), `${name}: "${wanted}" at ${widget.rect} lies off the ${seen.screen} screen`);
    assert.equal(widget.miss, "", `${name}: a finger misses "${wanted}"`);
  }
  for (const widget of seen.seen) {
    assert.ok(inside(widget.rect, seen.screen), `${name}: "${widget.name}" at ${widget.rect} lies off the ${seen.screen} screen`);
  }
  assert.deepEqual(seen.faults, [], `${name}: the screen check finds faults`);
}

async function play(url, shape, log) {
  const name = `${shape.width}x${shape.height}@${shape.ratio}`;
  const profile = mkdtempSync(join(tmpdir(), "taxi-shape-"));
  const context = await launch(profile, { width: shape.width, height: shape.height }, shape.ratio);
  try {
    const { page, cdp } = await open(context, url, log);
    page.on("crash", () => log.push(`${name}: the page crashed`));
    await waitFor(page, `${name}: the menu`, (s) => s.scene === "Menu");
    await closeStartAdvert(page, cdp);
    await startLevelZero(page, cdp, `${name}: `);
    await page.waitForTimeout(500);
    checkRide(await layout(page), shape, name);
    const moved = await holdGo(page, cdp, 2000);
    assert.ok(moved > 1.0, `${name}: the taxi moved only ${moved} m while GO was held`);
    const shot = join(out, `shape-${shape.width}x${shape.height}.png`);
    await page.screenshot({ path: shot });
    step(`${name}: controls and labels on the screen, GO moved the taxi ${moved.toFixed(1)} m, ${shot}`);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const log = [];
try {
  assert.ok(chosen.length > 0, `no shape called ${only.join(", ")}`);
  for (const shape of chosen) await play(url, shape, log);
  console.log("shapes: passed");
} catch (error) {
  console.log(`shapes: FAILED: ${error.stack || error}`);
  console.log("shapes: the page's last console lines:\n" + log.slice(-40).join("\n"));
  process.exitCode = 1;
} finally {
  server.close();
}
