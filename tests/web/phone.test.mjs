// quorvin's browser test: the WebAssembly build in Debian's headless Chromium, as a phone
// (915 x 412 CSS pixels at density 2.625, touch, landscape), played by touch.
//
// The game's state is read from what the game reports (Module.quorvinStatus, a read-only object
// the page exposes every frame, and Module.quorvinSave for the save's syncs), never from pixels.
// Each case that needs a browser launches its own, on a fresh profile.
//
//   node tests/web/phone.test.mjs [BUILD-WEB-FOLDER]
//   QUORVIN_SHOTS=/some/folder  also saves the screenshots there

import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] ?? path.join(here, "..", "..", "build-web"));
const chromium = process.env.QUORVIN_CHROMIUM ?? "/usr/bin/chromium";
const shots = process.env.QUORVIN_SHOTS;

const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true,
                isLandscape: true };
const portrait = { ...phone, width: 412, height: 915, isLandscape: false };
const userAgent = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
                  "Chrome/126.0 Mobile Safari/537.36";

// ---- the page's server -----------------------------------------------------------------------

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                     "--directory", site], { stdio: ["ignore", "pipe", "pipe"] });
    let said = "";
    const timer = setTimeout(() => reject(new Error("the server did not start: " + said)), 10000);
    server.stdout.on("data", (chunk) => {
      said += chunk;
      const m = /port (\d+)/.exec(said);
      if (m) {
        clearTimeout(timer);
        resolve({ server, address: `http://127.0.0.1:${m[1]}/` });
      }
    });
    server.stderr.on("data", () => {});  // one line per request
    server.on("exit", (code) => reject(new Error("the server ended with " + code)));
  });
}

// ---- a browser and the game in it ------------------------------------------------------------

async function open(address, viewport = phone) {
  const profile = mkdtempSync(path.join(tmpdir(), "quorvin-web-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--autoplay-policy=no-user-gesture-required"];
  // Chromium refuses to run as root with its sandbox; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                           userDataDir: profile });
  const page = await browser.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  await page.emulate({ viewport, userAgent });
  const started = Date.now();
  await page.goto(address, { waitUntil: "load" });
  const game = {
    browser, page, log, started,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
    status() {
      return page.evaluate(() => globalThis.Module && Module.quorvinStatus ? Module.quorvinStatus : null);
    },
    // Waits until `test(status)` holds; `what` names it when it never does.
    async until(what, test, seconds = 15) {
      const end = Date.now() + seconds * 1000;
      let last = null;
      while (Date.now() < end) {
        last = await game.status();
        if (last && test(last)) return last;
        await sleep(50);
      }
      throw new Error(`${what}: not within ${seconds} s; last status ` +
                      JSON.stringify(last && { ...last, buttons: Object.keys(last.buttons ?? {}) }) +
                      "\n  console: " + log.slice(-8).join("\n  console: "));
    },
    async tap(button) {
      const s = await game.until(`the button ${button} on screen`, (s) => find(s, button));
      const [x, y] = find(s, button).center;
      await page.touchscreen.tap(x, y);
    },
    async shot(name) {
      const png = await page.screenshot({ type: "png" });
      if (shots) {
        mkdirSync(shots, { recursive: true });
        writeFileSync(path.join(shots, name), png);
      }
      return png;
    },
  };
  return game;
}

function find(status, button) {
  const key = Object.keys(status.buttons ?? {}).find((k) => k === button || k.endsWith("/" + button));
  return key ? status.buttons[key] : null;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function check(ok, what) {
  if (!ok) throw new Error(what);
}

// How many colours a PNG shows, decoded by the browser itself.
async function colours(page, png) {
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const c = new OffscreenCanvas(image.width, image.height);
    const g = c.getContext("2d");
    g.drawImage(image, 0, 0);
    const px = g.getImageData(0, 0, image.width, image.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length && seen.size < 1000; i += 4 * 97)
      seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  }, Buffer.from(png).toString("base64"));
}

async function toLevel(game, n) {
  await game.until("the home menu", (s) => s.scene === "Home" && find(s, "PlayButton"));
  await game.tap("PlayButton");
  await game.until("the level select", (s) => (s.levels ?? []).length > 0 && find(s, `LevelItem${n}`));
  await game.tap(`LevelItem${n}`);
  return game.until(`level ${n} ready to aim`, (s) => s.scene === "Game" && s.aim && s.aim.canDrag &&
                                                        s.aim.zombies.length > 0, 20);
}

// A touch drag and release that turns the arm toward the first zombie and fires: Level 1's
// recorded solution is one shot at the zombie.
async function shootAtZombie(game, s, { release = true } = {}) {
  const [px, py] = s.aim.pivot;
  const [zx, zy] = s.aim.zombies[0];
  const d = Math.hypot(zx - px, zy - py);
  const at = (units) => [px + (zx - px) / d * units * s.aim.pixelsPerUnit,
                         py + (zy - py) / d * units * s.aim.pixelsPerUnit];
  const t = game.page.touchscreen;
  const [x0, y0] = at(1.2);
  await t.touchStart(x0, y0);
  for (let i = 1; i <= 8; ++i) {
    const [x, y] = at(1.2 + 0.8 * i / 8);
    await t.touchMove(x, y);
    await sleep(16);
  }
  if (release) await t.touchEnd();
}

// ---- the cases -------------------------------------------------------------------------------

const cases = {
  async "the home menu appears and is a picture, not a blank canvas"(address) {
    const game = await open(address);
    try {
      const s = await game.until("the home menu", (s) => s.scene === "Home" && s.frames > 10);
      check(s.drawable[0] >= 2400 && s.drawable[1] >= 1080,
            "drawn at the screen's real pixels, not the CSS size: " + s.drawable);
      check(!s.turnPhone && !s.background, "a landscape page in front plays");
      const png = await game.shot("home.png");
      const n = await colours(game.page, png);
      check(n > 20, `the screenshot shows ${n} colours: a blank canvas`);
      const errors = game.log.filter((l) => l.startsWith("page error") || l.includes("[error]") ||
                                            l.includes("Failed to load"));
      check(errors.length === 0, "the page starts cleanly: " + errors.join("; "));
    } finally {
      await game.close();
    }
  },

  async "Level 1 cleared by touch; after a reload Level 2 is unlocked"(address) {
    const game = await open(address);
    try {
      const s = await toLevel(game, 1);
      check(await game.page.evaluate(() => Module.quorvinFullScreenAsked === true),
            "the first tap asks for the whole screen");
      // SDL resumes its audio on the first gesture (this browser would allow it even before).
      check(await game.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                           Module.SDL2.audioContext.state === "running"),
            "sound plays after the first tap");
      await shootAtZombie(game, s, { release: false });
      await sleep(150);
      await game.shot("aiming.png");
      await game.page.touchscreen.touchEnd();
      await game.until("the shot fired", (fired) => fired.shotsLeft === s.shotsLeft - 1, 5);
      await game.until("Level Clear", (s) => s.result === "Level Clear", 15);
      await game.shot("level-clear.png");
      // The unlock counts once the browser's storage has it.
      await game.page.waitForFunction(() => Module.quorvinSave && Module.quorvinSave.pending === 0 &&
                                             Module.quorvinSave.synced > 0, { timeout: 10000 });
      await game.page.reload({ waitUntil: "load" });
      await game.until("the home menu after the reload", (s) => s.scene === "Home" && find(s, "PlayButton"));
      await game.tap("PlayButton");
      const select = await game.until("the level select", (s) => (s.levels ?? []).length >= 3);
      const level = (n) => select.levels.find((l) => l.name === `LevelItem${n}`);
      check(!level(1).locked && !level(2).locked, "Level 2 unlocked: " + JSON.stringify(select.levels));
      check(level(3).locked, "Level 3 still locked: " + JSON.stringify(select.levels));
    } finally {
      await game.close();
    }
  },

  async "hiding the page pauses the game, showing it resumes"(address) {
    const game = await open(address);
    try {
      await toLevel(game, 1);
      const hide = (hidden) => game.page.evaluate((hidden) => {
        Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
        Object.defineProperty(document, "visibilityState", { configurable: true,
                                                             get: () => (hidden ? "hidden" : "visible") });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
      await hide(true);
      const before = await game.until("in the background", (s) => s.background);
      await sleep(600);
      const after = await game.status();
      check(after.background && after.time === before.time && after.frames === before.frames,
            `nothing advances in the background: ${before.time} -> ${after.time}`);
      await hide(false);
      await game.until("back in front", (s) => !s.background);
      await game.until("advancing again", (s) => s.frames > after.frames + 10 && s.time > after.time);
    } finally {
      await game.close();
    }
  },

  async "Back pauses a level, and Back on the pause panel goes home"(address) {
    const game = await open(address);
    try {
      await toLevel(game, 1);
      await game.page.evaluate(() => history.back());
      const paused = await game.until("paused by Back", (s) => s.paused && s.timeScale === 0);
      check(paused.scene === "Game", "still in the level");
      await game.page.evaluate(() => history.back());
      await game.until("home after Back on the pause panel", (s) => s.scene === "Home");
      await sleep(300);
      await game.page.evaluate(() => history.back());  // at home: nothing happens, nothing breaks
      await sleep(300);
      const home = await game.status();
      check(home.scene === "Home" && game.page.url().startsWith(address), "Back at home stays home");
    } finally {
      await game.close();
    }
  },

  async "a portrait screen shows the turn-the-phone notice and nothing advances"(address) {
    const game = await open(address, portrait);
    try {
      const s = await game.until("the notice", (s) => s.turnPhone && s.frames > 5);
      await game.shot("portrait.png");
      await sleep(600);
      const later = await game.status();
      check(later.turnPhone && later.time === s.time, `game time stands: ${s.time} -> ${later.time}`);
      await game.page.setViewport(phone);
      const wide = await game.until("the notice gone in landscape", (s) => !s.turnPhone);
      await game.until("time going again", (s) => s.time > wide.time);
    } finally {
      await game.close();
    }
  },
};

// ---- run ---------------------------------------------------------------------------------------

const only = process.env.QUORVIN_WEB_CASE;
const { server, address } = await serve();
let failed = 0;
try {
  for (const [name, run] of Object.entries(cases)) {
    if (only && !name.includes(only)) continue;
    const start = Date.now();
    try {
      await run(address);
      console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${name}\n     ${e.message}`);
    }
  }
} finally {
  server.kill("SIGTERM");  // by its process id
}
process.exit(failed ? 1 : 0);
