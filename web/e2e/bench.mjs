// Browser figures, measured side by side in one run: time to the first frame of the game's page
// against a bare SDL2 + WebGL2 page built and served the same way (alternating, each load on a
// fresh profile so nothing is cached), then the frame rate of a ride (GO held) and memory.
// usage: node bench.mjs GAME_SITE BARE_SITE [LOADS]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launch, open, ride, summary } from "./browser.mjs";
import { serve } from "./serve.mjs";

const [gameSite, bareSite] = process.argv.slice(2, 4).map((p) => resolve(p));
const loads = Number(process.argv[4] || 5);
// The ride is drawn at the desktop window's size (1280 x 720 pixels), so that its frame rate can
// be set against the desktop build's for the same number of pixels.
const rideViewport = { width: 1280, height: 720 };
const log = [];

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
  const { fps, moved } = await ride(page, cdp, 8);
  const f = summary(fps);
  console.log(`ride with GO held, frames per second over 8 one-second windows (min/median/max): ` +
    `${f.min.toFixed(1)} / ${f.median.toFixed(1)} / ${f.max.toFixed(1)} (the taxi moved ${moved.toFixed(1)} m)`);
  const memory = await page.evaluate(() => ({ wasm: Module.HEAP8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0 }));
  console.log(`memory during the ride: wasm ${(memory.wasm / 1048576).toFixed(1)} MiB, JS heap ${(memory.js / 1048576).toFixed(1)} MiB`);
}, rideViewport);
game.close();
bare.close();
