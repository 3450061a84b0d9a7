// The game's page in headless Chromium at 844 x 390 CSS px with touch, as the browser tests and
// the browser benchmark drive it: every control pressed by a touch where it is drawn.
import { chromium } from "playwright-core";

// The browser from the machine's packages, never one a tool downloads; WebGL2 on SwiftShader.
export function launch(profile, viewport = { width: 844, height: 390 }) {
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--use-gl=angle", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
    viewport, deviceScaleFactor: 1, hasTouch: true, isMobile: true,
  });
}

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

// A finger on the screen: down at a point, held for `ms`, lifted.
export async function touch(page, cdp, name, ms = 80) {
  const { x, y } = await centreOf(page, name);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
  await page.waitForTimeout(ms);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  console.log(`play: touched ${name} at (${x.toFixed(0)}, ${y.toFixed(0)}) for ${ms} ms`);
}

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

