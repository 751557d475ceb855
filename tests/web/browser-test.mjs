// The browser build in real headless Chromium: the page loads from a server on 127.0.0.1, the
// player taps through the start menu into a battle, progress survives a reload and a closed tab,
// an unreadable store is kept aside, quit and page visibility behave, each language's pictures
// are fetched only for a player who sees them, each player's download stays under 6 MB, a failed
// download offers to retry, two tabs never lose each other's progress, and no error reaches the
// console; then, as a phone app (phone-checks.mjs): installable, offline, in either orientation,
// on a slow link. Run: node tests/web/browser-test.mjs SITE_DIR [--shots DIR] [--measure]
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { serveSite } from './serve.mjs';
import { phoneChecks, phoneLayoutChecks, slowLinkChecks } from './phone-checks.mjs';
import {
  DESIGN, STEP_TIMEOUT_MS, expect, snapshot, findNode, tagged, labelled, waitForScreen, pagePoint, tap,
  tapNode, readStore, openGame, pictureFile, switchLanguage, waitForSavedLine, tapToStart, hasFile,
} from './game-page.mjs';

// A portrait phone's screen.
const VIEWPORT = { width: 412, height: 780 };
const CHROMIUM = process.env.PELAGOR_CHROMIUM || '/usr/bin/chromium';
// Page load to the first drawn frame: the budget is 2 s; the test fails only far beyond it.
const FIRST_FRAME_LIMIT_MS = 10000;
// What one player may download, compressed (zlib level 9 of every file the page fetched).
const DOWNLOAD_BUDGET_BYTES = 6000000;
// The --measure run: the last level's battle from its story to past its boss's entry.
const MEASURE_SECONDS = 120;

const args = process.argv.slice(2);
const siteDir = args[0];
const shotsDir = args.includes('--shots') ? args[args.indexOf('--shots') + 1] : null;
const measure = args.includes('--measure');
if (!siteDir) {
  console.error('usage: node browser-test.mjs SITE_DIR [--shots DIR] [--measure]');
  process.exit(2);
}

const results = [];
const consoleErrors = [];
// Log lines of pictures that could not be loaded (the game then draws a placeholder).
const placeholders = [];
// Each language's pictures with text, which a player of the other language never downloads.
const PACKAGES = { zh: 'pelagor-zh.data', en: 'pelagor-en.data' };
// Packages the test makes the server refuse: the browser's own line about them is no fault.
const refusedPackages = new Set();
// A file as the page asks for it: the code and the packages come as their .gz twins.
const isFile = (address, name) => [name, name + '.gz'].some((file) => address.endsWith('/' + file));
const routeOf = (name) => '**/' + name + '*';
// The page's words for another tab, in either language (a tab speaks the game's language).
const OTHER_TAB = /open in another tab|另一个标签页/;
const PLAY_HERE = /Play here|在这里玩/;

async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${error && error.stack ? error.stack : error}`);
  }
}

// --- the game as the test sees it ---------------------------------------------------------------

// The picture has many colours, not one flat fill: decoded by the page's own 2D canvas.
async function colourCount(page, png) {
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const colours = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 7) colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return colours.size;
  }, png.toString('base64'));
}

async function screenshot(page, name) {
  const png = await page.screenshot();
  if (shotsDir) writeFileSync(join(shotsDir, name + '.png'), png);
  const colours = await colourCount(page, png);
  expect(colours > 50, `screenshot ${name} has only ${colours} colours`);
  return colours;
}

// How many times the page asks for each language's package while body runs, as "zh N en N".
async function packageFetches(page, body) {
  const counts = { zh: 0, en: 0 };
  const listener = (request) => {
    const path = new URL(request.url()).pathname;
    for (const language of Object.keys(PACKAGES)) if (isFile(path, PACKAGES[language])) counts[language]++;
  };
  page.on('request', listener);
  try {
    await body();
  } finally {
    page.off('request', listener);
  }
  return `zh ${counts.zh} en ${counts.en}`;
}

// Bytes, compressed at zlib level 9, of the site's files this page has fetched so far (the
// browser's own record, which also lists what came from its cache).
async function downloadedBytes(page) {
  const urls = await page.evaluate(() => [location.href, ...performance.getEntriesByType('resource').map((e) => e.name)]);
  const files = new Set(urls.map((address) => new URL(address).pathname.replace(/\/$/, '/index.html')));
  let total = 0;
  for (const file of files) {
    const path = join(siteDir, file);
    if (existsSync(path)) total += gzipSync(readFileSync(path), { level: 9 }).length;
  }
  return total;
}

function watchConsole(page) {
  page.on('console', (message) => {
    if (message.text().includes('drawing a placeholder')) placeholders.push(message.text());
    const refused = [...refusedPackages].some((name) => isFile(message.location().url, name));
    if (message.type() === 'error' && !refused) consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
}

// --- the run -------------------------------------------------------------------------------------

const profile = mkdtempSync(join(tmpdir(), 'pelagor-chromium-'));
if (shotsDir) mkdirSync(shotsDir, { recursive: true });
const server = await serveSite(siteDir);
const url = `http://127.0.0.1:${server.address().port}/`;
const BROWSER_OPTIONS = {
  executablePath: CHROMIUM,
  headless: true,
  // Chromium's sandbox cannot start as root.
  chromiumSandbox: process.getuid() !== 0,
  args: [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
  ],
};
const context = await chromium.launchPersistentContext(profile, {
  ...BROWSER_OPTIONS,
  // The offline worker would answer from its cache what these checks have the server refuse;
  // the phone checks run it in a browser of their own.
  serviceWorkers: 'block',
  viewport: VIEWPORT,
  hasTouch: true,
  isMobile: true,
  deviceScaleFactor: 1,
});

let page = await context.newPage();
watchConsole(page);

try {
  await check('the page loads and draws its first frame', async () => {
    const firstFrameMs = await openGame(page, url);
    console.log(`     first drawn frame ${firstFrameMs.toFixed(0)} ms after navigation`);
    expect(firstFrameMs < FIRST_FRAME_LIMIT_MS, `first frame after ${firstFrameMs} ms`);
  });

  await check('the canvas is letterboxed to the design proportions and the page does not scroll', async () => {
    const box = await page.locator('#canvas').boundingBox();
    expect(Math.abs(box.width / box.height - DESIGN.width / DESIGN.height) < 0.01, `canvas ${box.width} x ${box.height}`);
    expect(box.width <= VIEWPORT.width && box.height <= VIEWPORT.height, 'canvas larger than the screen');
    const scrolls = await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight);
    expect(!scrolls, 'the page scrolls');
  });

  await check('the start menu shows', async () => {
    await waitForScreen(page, 'StartMenu');
    await page.waitForTimeout(500);
    console.log(`     start menu screenshot: ${await screenshot(page, 'start-menu')} colours`);
  });

  await check('taps lead through the story intro, level select and the shop into a battle', async () => {
    await tapNode(page, tagged(30));
    await waitForScreen(page, 'Juqing');
    for (let step = 0; step < 4; ++step) {
      await tap(page, 240, 427, { mouse: step % 2 === 1 });
      await page.waitForTimeout(150);
    }
    const select = await waitForScreen(page, 'SelectLayer');
    const firstLevel = (n) => n.class === 'MenuItemImage' && n.tag === 0;
    expect(findNode(select.scene, firstLevel), 'no level 1 on level select');
    await tapNode(page, firstLevel);
    await waitForScreen(page, 'ShopLayer');
    await tapNode(page, labelled('开始', 'Start'), { mouse: true });
    await waitForScreen(page, 'GameLayer');
    // The radio messages before the fight advance on taps.
    const deadline = Date.now() + STEP_TIMEOUT_MS;
    let battle = await snapshot(page);
    while (!findNode(battle.scene, tagged(1001)) && Date.now() < deadline) {
      await tap(page, 240, 427);
      await page.waitForTimeout(300);
      battle = await snapshot(page);
    }
    expect(findNode(battle.scene, tagged(1001)), 'the ship never came');
  });

  await check('a drag moves the ship, and the battle is drawn', async () => {
    await page.waitForTimeout(5500);
    const before = (await snapshot(page)).config.shipPosition;
    const from = await pagePoint(page, before.x, before.y - 40);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let i = 1; i <= 10; ++i) await page.mouse.move(from.x - i * 8, from.y, { steps: 1 });
    await page.mouse.up();
    await page.waitForTimeout(200);
    const after = (await snapshot(page)).config.shipPosition;
    expect(after.x < before.x - 20, `ship from x ${before.x} to ${after.x}`);
    console.log(`     battle screenshot: ${await screenshot(page, 'battle')} colours`);
  });

  await check('the arrow keys fly the ship as on the desktop', async () => {
    const before = (await snapshot(page)).config.shipPosition;
    await page.keyboard.down('ArrowRight');
    await page.waitForTimeout(400);
    await page.keyboard.up('ArrowRight');
    await page.waitForTimeout(100);
    const after = (await snapshot(page)).config.shipPosition;
    expect(after.x > before.x + 20, `ship from x ${before.x} to ${after.x}`);
  });

  await check('progress survives a reload and a closed tab', async () => {
    const saved = await readStore(page);
    expect(saved && saved.includes('bool isFirstGame 0'), `store after the intro: ${saved}`);
    await page.reload();
    await page.waitForFunction(() => window.pelagorFirstFrameMs, null, { timeout: STEP_TIMEOUT_MS });
    expect((await readStore(page)) === saved, 'the store changed over the reload');
    await page.close();

    page = await context.newPage();
    watchConsole(page);
    await openGame(page, url);
    expect((await readStore(page)) === saved, 'the store did not survive closing the tab');
    // No second intro: the start item goes straight to level select.
    await waitForScreen(page, 'StartMenu');
    await tapNode(page, tagged(30));
    await waitForScreen(page, 'SelectLayer');
  });

  await check('a hidden page stops the game and a shown one resumes it', async () => {
    const setHidden = (hidden) =>
      page.evaluate((value) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (value ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    await setHidden(true);
    const hiddenFrame = (await snapshot(page)).frame;
    await page.waitForTimeout(500);
    expect((await snapshot(page)).frame === hiddenFrame, 'frames ran while hidden');
    await setHidden(false);
    await page.waitForTimeout(500);
    expect((await snapshot(page)).frame > hiddenFrame + 10, 'frames did not resume');
  });

  await check('quit stops at a start step and starts again at the menu', async () => {
    await page.goto(url);
    await openGame(page, url);
    await waitForScreen(page, 'StartMenu');
    await tapNode(page, tagged(35));
    await page.locator('#start-button', { hasText: 'Tap to play again' }).waitFor({ timeout: STEP_TIMEOUT_MS });
    const stoppedFrame = (await snapshot(page)).frame;
    await page.waitForTimeout(300);
    expect((await snapshot(page)).frame === stoppedFrame, 'frames ran after quit');
    await page.locator('#start-button').click();
    await waitForScreen(page, 'StartMenu');
    await page.waitForTimeout(300);
    expect((await snapshot(page)).frame > stoppedFrame, 'the game did not start again');
  });

  await check('an unreadable store is kept aside and the game starts with fresh progress', async () => {
    await page.evaluate(
      () =>
        new Promise((done, fail) => {
          Module.FS.writeFile('/data/pelagor.store', 'not a store\n');
          Module.FS.syncfs(false, (error) => (error ? fail(error) : done()));
        }),
    );
    await page.reload();
    await page.waitForFunction(() => window.pelagorFirstFrameMs, null, { timeout: STEP_TIMEOUT_MS });
    const snap = await snapshot(page);
    expect(snap.config.coin === 30000 && snap.config.isFirstGame === true, 'progress was not fresh');
    const aside = await page.evaluate(() => Module.FS.readFile('/data/pelagor.store.unreadable', { encoding: 'utf8' }));
    expect(aside === 'not a store\n', `kept aside: ${aside}`);
  });

  await check('each language\'s player downloads less than the budget', async () => {
    for (const language of ['zh', 'en']) {
      await openGame(page, `${url}?lang=${language}`);
      const bytes = await downloadedBytes(page);
      console.log(`     ${language} player: ${bytes} bytes (zlib level 9)`);
      expect(bytes < DOWNLOAD_BUDGET_BYTES, `the ${language} player downloads ${bytes} bytes`);
    }
  });

  await check('each language fetches only its own pictures, and a switch fetches and shows the other\'s', async () => {
    const chinese = '/Resources/start1.png';
    const english = '/Resources/en/start1.png';
    const fileAppears = (name) =>
      page.waitForFunction((path) => Module.FS.analyzePath(path).exists, name, { timeout: STEP_TIMEOUT_MS });

    let fetched = await packageFetches(page, async () => {
      await openGame(page, url + '?lang=zh');
      await waitForScreen(page, 'StartMenu');
    });
    expect(fetched === 'zh 1 en 0', `the Chinese start fetched ${fetched}`);
    expect((await hasFile(page, chinese)) && !(await hasFile(page, english)), 'a Chinese start holds English pictures');
    fetched = await packageFetches(page, () => switchLanguage(page, 'English', () => fileAppears(english)));
    expect(fetched === 'zh 0 en 1', `the switch to English fetched ${fetched}`);
    expect((await pictureFile(page, 'start1.png')) === english, 'the start menu after the switch is not English');
    // The options screen open at the switch drew the Chinese picture; built again, it is English.
    await tap(page, 40, 30);
    await waitForScreen(page, 'OptionLayer');
    expect((await pictureFile(page, 'setText.png')) === '/Resources/en/setText.png', 'the options screen stays Chinese');
    await tapNode(page, labelled('Back'));
    await waitForScreen(page, 'StartMenu');

    fetched = await packageFetches(page, async () => {
      await openGame(page, url + '?lang=en');
      await waitForScreen(page, 'StartMenu');
    });
    expect(fetched === 'zh 0 en 1', `the English start fetched ${fetched}`);
    expect((await hasFile(page, english)) && !(await hasFile(page, chinese)), 'an English start holds Chinese pictures');
    expect((await pictureFile(page, 'start1.png')) === english, 'the English start menu is not English');
    fetched = await packageFetches(page, () => switchLanguage(page, '中文', () => fileAppears(chinese)));
    expect(fetched === 'zh 1 en 0', `the switch to Chinese fetched ${fetched}`);
    expect((await pictureFile(page, 'start1.png')) === chinese, 'the start menu after the switch is not Chinese');
    expect(placeholders.length === 0, 'pictures missing:\n' + placeholders.join('\n'));
  });

  await check('a start whose language package cannot be fetched shows the other language\'s pictures', async () => {
    refusedPackages.add(PACKAGES.en);
    await page.route(routeOf(PACKAGES.en), (route) => route.abort());
    try {
      const warnings = [];
      const listener = (message) => {
        if (message.text().includes('pictures could not be loaded')) warnings.push(message.text());
      };
      page.on('console', listener);
      await openGame(page, url + '?lang=en');
      await waitForScreen(page, 'StartMenu');
      page.off('console', listener);
      expect((await pictureFile(page, 'start1.png')) === '/Resources/start1.png', 'the Chinese pictures do not stand in');
      expect(warnings.length === 1 && warnings[0].includes('English'), 'warnings:\n' + warnings.join('\n'));
      expect(placeholders.length === 0, 'pictures missing:\n' + placeholders.join('\n'));
    } finally {
      await page.unroute(routeOf(PACKAGES.en));
    }
  });

  await check('a language package that cannot be fetched leaves the game running with the pictures it has', async () => {
    refusedPackages.add(PACKAGES.zh);
    await page.route(routeOf(PACKAGES.zh), (route) => route.abort());
    try {
      await openGame(page, url + '?lang=en');
      await waitForScreen(page, 'StartMenu');
      const warned = page.waitForEvent('console', {
        predicate: (message) => message.text().includes('Chinese pictures could not be loaded'),
        timeout: STEP_TIMEOUT_MS,
      });
      await switchLanguage(page, '中文', () => warned);
      expect((await pictureFile(page, 'start1.png')) === '/Resources/en/start1.png', 'the English pictures do not stand in');
      const frame = (await snapshot(page)).frame;
      await page.waitForTimeout(300);
      expect((await snapshot(page)).frame > frame + 5, 'the game stopped');
      expect(placeholders.length === 0, 'pictures missing:\n' + placeholders.join('\n'));
    } finally {
      await page.unroute(routeOf(PACKAGES.zh));
    }
  });

  await check('the saved language outweighs the browser\'s and decides the package after a reload', async () => {
    // Chinese was chosen last (and saved); the test browser's language is English.
    await page.waitForFunction(() => {
      const text = Module.FS.readFile('/data/pelagor.store', { encoding: 'utf8' });
      return text.includes('int language 0') && !(Module.pelagorSaves && Module.pelagorSaves.busy);
    }, null, { timeout: STEP_TIMEOUT_MS });
    const saved = await readStore(page);
    const fetched = await packageFetches(page, () => openGame(page, url));
    expect(fetched === 'zh 1 en 0', `the saved Chinese choice fetched ${fetched}`);
    expect((await readStore(page)) === saved, 'the store changed over the reload');
    await waitForScreen(page, 'StartMenu');
    expect((await pictureFile(page, 'start1.png')) === '/Resources/start1.png', 'the saved Chinese choice shows other pictures');
  });

  await check('a failed download of the game shows a message with Retry and one console line', async () => {
    for (const name of ['pelagor.wasm', 'pelagor.data']) {
      refusedPackages.add(name);
      await page.route(routeOf(name), (route) => route.abort());
      const lines = [];
      const listener = (message) => {
        if (message.text().startsWith('pelagor:')) lines.push(message.text());
      };
      page.on('console', listener);
      try {
        await page.goto(url);
        await page.locator('#start-button', { hasText: /Retry|重试/ }).waitFor({ timeout: STEP_TIMEOUT_MS });
        const said = await page.locator('#status').textContent();
        expect(/could not be downloaded|下载失败/.test(said), `${name}: the page says "${said}"`);
        await page.unroute(routeOf(name));
        await page.locator('#start-button').click();
        await tapToStart(page);
        expect(lines.length === 1 && lines[0].includes(name), `${name}: console lines:\n` + lines.join('\n'));
      } finally {
        page.off('console', listener);
        await page.unroute(routeOf(name));
      }
    }
  });

  await check('two tabs: the second waits, takes over once the first has stopped and saved, and no progress is lost', async () => {
    const first = page;
    await openGame(first, url + '?lang=zh');
    await waitForScreen(first, 'StartMenu');
    await switchLanguage(first, 'English');
    await waitForSavedLine(first, 'int language 1');
    const second = await context.newPage();
    watchConsole(second);
    try {
      await second.goto(url);
      await second.locator('#status', { hasText: OTHER_TAB }).waitFor({ timeout: STEP_TIMEOUT_MS });
      expect(!(await second.evaluate(() => window.pelagorFirstFrameMs)), 'the second tab started beside the first');
      // The first tab plays on and saves while the second waits: the second must start from this.
      // (The tab in front is the one played; the browser slows the other's frames.)
      await first.bringToFront();
      await switchLanguage(first, '中文');
      await waitForSavedLine(first, 'int language 0');
      const lastOfFirst = await readStore(first);
      await second.bringToFront();

      await second.locator('#start-button', { hasText: PLAY_HERE }).click();
      await first.locator('#status', { hasText: OTHER_TAB }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await tapToStart(second);
      const handedOver = await readStore(second);
      expect(handedOver === lastOfFirst, `the second tab started from another copy:\n${handedOver}`);
      // The second tab's own progress: English again.
      await switchLanguage(second, 'English');
      await waitForSavedLine(second, 'int language 1');
      const lastOfSecond = await readStore(second);
      // The first tab, in front again, plays no more, and asked to save copies nothing (else the
      // reload below would find its older copy).
      await first.bringToFront();
      const stoppedFrame = (await snapshot(first)).frame;
      await first.evaluate(() => Module._pelagor_web_sync_saves());
      await first.waitForTimeout(500);
      expect((await snapshot(first)).frame === stoppedFrame, 'the first tab plays on after handing over');

      // Taking the game back reloads the first tab, which then starts from the second's progress.
      await first.locator('#start-button', { hasText: PLAY_HERE }).click();
      await second.locator('#status', { hasText: OTHER_TAB }).waitFor({ timeout: STEP_TIMEOUT_MS });
      await tapToStart(first);
      const back = await readStore(first);
      expect(back === lastOfSecond, `the first tab came back to another copy:\n${back}`);
    } finally {
      await second.close();
    }
  });

  if (measure) {
    await check('frame time of the heaviest battle, flown by the autopilot', async () => {
      const stats = () => page.evaluate(() => Module.UTF8ToString(Module._pelagor_web_frame_stats()));
      await openGame(page, url + '?level=35&autopilot');
      await waitForScreen(page, 'GameLayer');
      await stats();
      // Past the boss's entry at 106 s of battle.
      await page.waitForTimeout(MEASURE_SECONDS * 1000);
      const [frames, mean, median, p99, worst] = (await stats()).split(' ').map(Number);
      console.log(`     level 36, ${MEASURE_SECONDS} s flown by the autopilot: ${frames} drawn frames, ` +
                  `mean ${mean} ms, median ${median} ms, p99 ${p99} ms, worst ${worst} ms`);
      expect(frames > 0, 'no frame was drawn');
    });
  }

  const phoneBrowser = await chromium.launch(BROWSER_OPTIONS);
  try {
    const helpers = { check, browser: phoneBrowser, url, screenshot, watchConsole };
    await phoneLayoutChecks(helpers);
    await phoneChecks({ ...helpers, siteDir });
    await slowLinkChecks(helpers);
  } finally {
    await phoneBrowser.close();
  }

  await check('no error reached the console', async () => {
    expect(consoleErrors.length === 0, 'console errors:\n' + consoleErrors.join('\n'));
  });
} finally {
  await context.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

const failed = results.filter((result) => !result.ok).length;
console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
