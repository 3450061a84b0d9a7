// Browser figures, measured side by side in one run: time to the first frame of the game's page
// against a bare SDL2 + WebGL2 page built and served the same way (alternating, each load on a
// fresh profile so nothing is cached), then the frame rate of a ride (GO held) and memory.
// usage: node bench.mjs GAME_SITE BARE_SITE [LOADS]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { closeStartAdvert, launch, open, state, touch, waitFor } from "./browser.mjs";
import { serve } from "./serve.mjs";

const [gameSite, bareSite] = process.argv.slice(2, 4).map((p) => resolve(p));
const loads = Number(process.argv[4] || 5);
// The ride is drawn at the desktop window's size (1280 x 720 pixels), so that its frame rate can
// be set against the desktop build's for the same number of pixels.
const rideViewport = { width: 1280, height: 720 };
const log = [];

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
}

async function withPage(url, work, viewport) {
  const profile = mkdtempSync(join(tmpdir(), "taxi-bench-"));
  const context = await launch(profile, viewport);
  try {
    const { page, cdp } = await open(context, url, log);
    return await work(page, cdp);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const game = await serve(gameSite), bare = await serve(bareSite);
const gameUrl = `http://127.0.0.1:${game.address().port}/`, bareUrl = `http://127.0.0.1:${bare.address().port}/`;
const times = { game: [], bare: [] };
for (let i = 0; i < loads; ++i) {
  for (const [name, url] of [["game", gameUrl], ["bare", bareUrl]]) {
    times[name].push(await withPage(url, (page) => page.evaluate(() => window.taxiFirstFrame())));
  }
}
const g = summary(times.game), b = summary(times.bare);
console.log(`first frame, ms after the page began loading (${loads} loads each, min/median/max):`);
console.log(`  game ${g.min.toFixed(0)} / ${g.median.toFixed(0)} / ${g.max.toFixed(0)}`);
console.log(`  bare SDL2+WebGL2 ${b.min.toFixed(0)} / ${b.median.toFixed(0)} / ${b.max.toFixed(0)}`);
console.log(`  ratio of medians ${(g.median / b.median).toFixed(2)}`);

await withPage(gameUrl, async (page, cdp) => {
  await waitFor(page, "the menu", (s) => s.scene === "Menu");
  await closeStartAdvert(page, cdp);
  await touch(page, cdp, "PlayButton");
  await waitFor(page, "level 0", (s) => s.scene === "MainScene" && s.taxi !== null);
  await touch(page, cdp, "StartButton");
  await waitFor(page, "the ride", (s) => s.timeScale > 0 && !s.paused);
  const { x, y } = await page.evaluate(() => {
    const r = JSON.parse(Module.ccall("taxi_widget_rect", "string", ["string"], ["Throttle"]));
    const ratio = Module.canvas.width / Module.canvas.getBoundingClientRect().width;
    return { x: (r[0] + r[2] / 2) / ratio, y: (r[1] + r[3] / 2) / ratio };
  });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
  const fps = [];
  for (let second = 0; second < 8; ++second) {
    const f0 = await page.evaluate(() => window.taxiFramesDrawn()), t0 = Date.now();
    await page.waitForTimeout(1000);
    const f1 = await page.evaluate(() => window.taxiFramesDrawn());
    fps.push(((f1 - f0) * 1000) / (Date.now() - t0));
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const f = summary(fps);
  const s = await state(page);
  console.log(`ride with GO held, frames per second over 8 one-second windows (min/median/max): ` +
    `${f.min.toFixed(1)} / ${f.median.toFixed(1)} / ${f.max.toFixed(1)} (taxi at ${JSON.stringify(s.taxi)})`);
  const memory = await page.evaluate(() => ({ wasm: Module.HEAP8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0 }));
  console.log(`memory during the ride: wasm ${(memory.wasm / 1048576).toFixed(1)} MiB, JS heap ${(memory.js / 1048576).toFixed(1)} MiB`);
}, rideViewport);
game.close();
bare.close();
