// The game's page in headless Chromium at 844 x 390 CSS px with touch, as the browser tests and
// the browser benchmark drive it: every control pressed by a touch where it is drawn.
import { chromium } from "playwright-core";

// The browser from the machine's packages, never one a tool downloads; WebGL2 on SwiftShader.
export function launch(profile, viewport = { width: 844, height: 390 }, deviceScaleFactor = 1) {
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--use-gl=angle", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
    viewport, deviceScaleFactor, hasTouch: true, isMobile: true,
  });
}

// The controls and labels as the game lays them out now, with what its screen check finds.
export async function layout(page) { return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._taxi_layout()))); }

export async function state(page) { return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._taxi_state()))); }

export async function waitFor(page, what, test, seconds = 60) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page).catch(() => null);
    if (s && test(s)) return s;
    if (Date.now() > until) throw new Error(`${what} did not happen within ${seconds} s; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(100);
  }
}

// The centre of the widget in CSS px; drawable pixels are CSS px times the canvas's ratio.
export async function centreOf(page, name, seconds = 30) {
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

// A finger on the screen: down at a point, held for `ms`, lifted. Gives the point touched.
export async function touch(page, cdp, name, ms = 80) {
  const { x, y } = await centreOf(page, name);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
  await page.waitForTimeout(ms);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  console.log(`play: touched ${name} at (${x.toFixed(0)}, ${y.toFixed(0)}) for ${ms} ms`);
  return { x, y };
}

// From the menu, PLAY and START touched: level 0 loads and its ride starts. Gives the state at
// the start and where the two were touched; `what` names the run in a failure.
export async function startLevelZero(page, cdp, what = "") {
  const at = { PlayButton: await touch(page, cdp, "PlayButton") };
  await waitFor(page, `${what}level 0`, (s) => s.scene === "MainScene" && s.taxi !== null);
  at.StartButton = await touch(page, cdp, "StartButton");
  const started = await waitFor(page, `${what}the ride to start`, (s) => s.timeScale > 0 && !s.paused);
  return { started, at };
}

// GO held by a finger for `ms`: gives how far the taxi went, in metres over the ground.
export async function holdGo(page, cdp, ms) {
  const from = await state(page);
  await touch(page, cdp, "Throttle", ms);
  return travelled(from, await state(page));
}

function travelled(from, to) { return Math.hypot(to.taxi[0] - from.taxi[0], to.taxi[2] - from.taxi[2]); }

// A full-screen advert takes every touch: one tap anywhere closes it, as its close button.
// Adverts come a moment after what calls them, so this waits that moment first.
export async function closeAdvert(page, cdp) {
  await page.waitForTimeout(1500);
  for (let tries = 0; tries < 5 && (await state(page)).advert; ++tries) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 422, y: 195, id: 9 }] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForTimeout(500);
  }
}

// A start opens with the app-open advert a moment after the menu: waits for it and closes it.
export async function closeStartAdvert(page, cdp) {
  await waitFor(page, "the app-open advert", (s) => s.advert, 15).catch(() => null);
  await closeAdvert(page, cdp);
}

// Opens `url` in the context's first tab, its console lines going to `log`, and waits for the
// game's first frame.
export async function open(context, url, log) {
  const page = context.pages()[0] || (await context.newPage());
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push(`page error: ${e.message}`));
  await page.goto(url);
  await firstFrame(page);
  return { page, cdp: await context.newCDPSession(page) };
}

// The ride of the frame-rate figures: from the menu (its start advert closed), PLAY, START, then
// GO held by a finger for `seconds`, the frames drawn counted in each second. Gives those rates
// and where the three controls were touched, in CSS px.
export async function ride(page, cdp, seconds) {
  await waitFor(page, "the menu", (s) => s.scene === "Menu");
  await closeStartAdvert(page, cdp);
  const { at } = await startLevelZero(page, cdp);
  at.Throttle = await centreOf(page, "Throttle");
  const from = await state(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...at.Throttle, id: 1 }] });
  const fps = [];
  for (let second = 0; second < seconds; ++second) {
    const f0 = await page.evaluate(() => window.taxiFramesDrawn()), t0 = Date.now();
    await page.waitForTimeout(1000);
    const f1 = await page.evaluate(() => window.taxiFramesDrawn());
    fps.push(((f1 - f0) * 1000) / (Date.now() - t0));
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  return { fps, at, moved: travelled(from, await state(page)) };
}

export function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
}

export function firstFrame(page) {
  return page.waitForFunction(() => window.taxiFirstFrame && window.taxiFirstFrame() !== null, null, { timeout: 120000 });
}

export async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

