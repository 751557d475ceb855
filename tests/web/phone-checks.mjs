// The page as a phone app, in a browser of its own that lets service workers run: installable
// (manifest, icons, favicon), offline after one visit, a new version offered in the background,
// the loading screen in the player's language, either orientation at the device's pixel ratio,
// and the start by keyboard. Called by browser-test.mjs with its check and screenshot helpers.
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serveSite } from './serve.mjs';
import { STEP_TIMEOUT_MS, expect, openGame, readStore, switchLanguage, tapToStart, waitForSavedLine, waitForScreen } from './game-page.mjs';

// A 3x phone, held upright and turned.
const PORTRAIT = { width: 390, height: 844 };
const LANDSCAPE = { width: 844, height: 390 };
const PHONE = { viewport: PORTRAIT, deviceScaleFactor: 3, isMobile: true, hasTouch: true, serviceWorkers: 'allow' };
const OFFLINE_START_LIMIT_MS = 1000;
// A slow phone link: 1.5 Mbit/s down and up, 40 ms each way.
const SLOW_LINK = { offline: false, latency: 40, downloadThroughput: 1500000 / 8, uploadThroughput: 1500000 / 8 };
// All a player's start brings over the wire from a server that compresses nothing.
const WIRE_LIMIT_BYTES = 6000000;

function closeServer(server) {
  server.closeAllConnections();
  return new Promise((done) => server.close(done));
}

// Every file of the site is in the worker's cache (the language package once the page has one)
// and the worker controls the page.
async function cachedForOffline(page, names) {
  const deadline = Date.now() + STEP_TIMEOUT_MS;
  while (Date.now() < deadline) {
    const ready = await page.evaluate(async (wanted) => {
      if (!navigator.serviceWorker.controller) return false;
      for (const key of await caches.keys()) {
        const cache = await caches.open(key);
        const found = await Promise.all(wanted.map((name) => cache.match(name)));
        if (found.every(Boolean)) return true;
      }
      return false;
    }, names);
    if (ready) return;
    await page.waitForTimeout(200);
  }
  throw new Error('the site was not cached for offline play: ' + names.join(', '));
}

export async function phoneChecks({ check, browser, siteDir, screenshot }) {
  // A copy of the site, so a new version can be made of it; served on one port throughout, as
  // the worker and the saves belong to the address.
  const copy = mkdtempSync(join(tmpdir(), 'pelagor-site-'));
  cpSync(siteDir, copy, { recursive: true });
  let server = await serveSite(copy);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  const context = await browser.newContext(PHONE);
  let page = await context.newPage();
  try {
    await check('the page is installable: a manifest with the icons, and a favicon', async () => {
      await page.goto(url + '?lang=en');
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        return (await fetch(link.href)).json();
      });
      expect(manifest.name && manifest.short_name && manifest.orientation === 'portrait', 'manifest: ' + JSON.stringify(manifest));
      expect(/^#[0-9a-f]{6}$/i.test(manifest.theme_color) && /^#[0-9a-f]{6}$/i.test(manifest.background_color), 'manifest colours');
      const sizes = await page.evaluate(async (icons) => {
        const decoded = [];
        for (const icon of icons) {
          const image = new Image();
          image.src = icon.src;
          await image.decode();
          decoded.push(`${icon.purpose} ${image.naturalWidth}x${image.naturalHeight} ${icon.sizes}`);
        }
        const favicon = new Image();
        favicon.src = document.querySelector('link[rel="icon"]').href;
        await favicon.decode();
        decoded.push(`favicon ${favicon.naturalWidth}`);
        return decoded;
      }, manifest.icons);
      for (const wanted of ['any 192x192 192x192', 'any 512x512 512x512', 'maskable 512x512 512x512'])
        expect(sizes.includes(wanted), `icons: ${sizes.join(', ')}`);
      expect(sizes.some((size) => /^favicon (16|32|48)$/.test(size)), `favicon: ${sizes.join(', ')}`);
    });

    await check('after one visit the game starts offline, and saves still reach IndexedDB', async () => {
      await openGame(page, url + '?lang=en');
      await waitForScreen(page, 'StartMenu');
      await cachedForOffline(page, ['index.html', 'pelagor.wasm.gz', 'pelagor.data.gz', 'pelagor.js.gz', 'pelagor-en.data.gz']);
      const saved = await readStore(page);
      await closeServer(server);
      const firstFrameMs = await openGame(page, url + '?lang=en');
      console.log(`     offline start: first frame ${firstFrameMs.toFixed(0)} ms after navigation`);
      await waitForScreen(page, 'StartMenu');
      await screenshot(page, 'phone-offline');
      expect(firstFrameMs <= OFFLINE_START_LIMIT_MS, `offline start took ${firstFrameMs} ms`);
      expect((await readStore(page)) === saved, 'the saved progress changed offline');
      await switchLanguage(page, '中文');
      await waitForSavedLine(page, 'int language 0');
      await page.reload();
      await tapToStart(page);
      expect((await readStore(page)).includes('int language 0'), 'a save made offline did not survive a reload');
    });

    await check('a new version installs in the background and the banner\'s Reload starts it', async () => {
      server = await serveSite(copy, port);
      const worker = join(copy, 'sw.js');
      writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'"));
      await openGame(page, url + '?lang=en');
      const banner = page.locator('#update');
      await banner.waitFor({ state: 'visible', timeout: STEP_TIMEOUT_MS });
      expect((await banner.textContent()).includes('A new version is ready'), 'the banner says ' + (await banner.textContent()));
      await screenshot(page, 'phone-update');
      await Promise.all([page.waitForEvent('load', { timeout: STEP_TIMEOUT_MS }), page.locator('#update-button').click()]);
      await tapToStart(page);
      const caches = await page.evaluate(() => caches.keys());
      expect(caches.length === 1 && caches[0].endsWith('-next'), 'caches after the update: ' + caches.join(', '));
      expect(await page.locator('#update').isHidden(), 'the banner stays after the reload');
    });
  } finally {
    await context.close();
    await closeServer(server);
    rmSync(copy, { recursive: true, force: true });
  }
}

// The canvas's pixels and its box on the page.
function canvasSize(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, box: { x: box.x, y: box.y, width: box.width, height: box.height } };
  });
}

// The page at a slow link from a cold cache (a fresh context): the loading screen, then the first frame.
export async function slowLinkChecks({ check, browser, url, screenshot }) {
  await check('on a slow link the loading screen shows the title and a bar in the player\'s language', async () => {
    const context = await browser.newContext({ ...PHONE, serviceWorkers: 'block' });
    try {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', SLOW_LINK);
      await page.goto(url + '?lang=zh');
      await page.waitForFunction(() => parseFloat(document.getElementById('progress-bar').style.width) > 5, null, { timeout: STEP_TIMEOUT_MS });
      const shown = await page.evaluate(() => ({
        lang: document.documentElement.lang,
        title: document.title,
        button: document.getElementById('start-button').textContent,
        art: document.getElementById('title-art').complete && document.getElementById('title-art').naturalWidth,
        bar: parseFloat(document.getElementById('progress-bar').style.width),
        status: document.getElementById('status').textContent,
      }));
      await screenshot(page, 'phone-loading');
      expect(shown.lang === 'zh-CN' && shown.title === '星海远征' && shown.button === '加载中…', 'the page speaks ' + JSON.stringify(shown));
      expect(shown.art > 0 && shown.bar < 100 && !/\d+\/\d+/.test(shown.status), 'the loading screen: ' + JSON.stringify(shown));
      await page.waitForFunction(() => window.pelagorFirstFrameMs, null, { timeout: 120000 });
      const firstFrameMs = await page.evaluate(() => window.pelagorFirstFrameMs);
      // What this plain server sent, as the browser counted it (headers and bodies).
      const wire = await page.evaluate(() => [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
        .reduce((total, entry) => total + entry.transferSize, 0));
      console.log(`     1.5 Mbit/s, 40 ms, cold cache: start menu after ${(firstFrameMs / 1000).toFixed(1)} s, ` +
                  `${wire} bytes on the wire`);
      expect(wire <= WIRE_LIMIT_BYTES, `${wire} bytes on the wire`);
    } finally {
      await context.close();
    }
  });
}

export async function phoneLayoutChecks({ check, browser, url, screenshot, watchConsole }) {
  const context = await browser.newContext({ ...PHONE, viewport: LANDSCAPE, serviceWorkers: 'block' });
  const page = await context.newPage();
  watchConsole(page);
  try {
    await check('in landscape the game stands centred at full height, with a one-time hint to turn', async () => {
      await openGame(page, url + '?lang=en');
      await waitForScreen(page, 'StartMenu');
      const { box } = await canvasSize(page);
      expect(Math.abs(box.height - LANDSCAPE.height) <= 1, `canvas ${box.width} x ${box.height}`);
      expect(Math.abs(box.x + box.width / 2 - LANDSCAPE.width / 2) <= 1, `canvas at x ${box.x}`);
      const hint = page.locator('#turn-hint');
      expect(await hint.isVisible(), 'no hint to turn the phone');
      expect((await hint.textContent()).includes('bigger view'), 'the hint says ' + (await hint.textContent()));
      await page.waitForTimeout(300);
      await screenshot(page, 'phone-landscape');
      await page.reload();
      await tapToStart(page);
      expect(await hint.isHidden(), 'the hint came twice');
    });

    await check('turned to portrait, the canvas follows at the device\'s pixel ratio', async () => {
      const before = await canvasSize(page);
      await page.setViewportSize(PORTRAIT);
      await page.waitForFunction((width) => document.getElementById('canvas').width !== width, before.width, { timeout: STEP_TIMEOUT_MS });
      await page.waitForTimeout(300);
      const after = await canvasSize(page);
      console.log(`     canvas pixels: landscape ${before.width} x ${before.height}, then portrait ${after.width} x ${after.height}`);
      for (const size of [before, after]) {
        expect(Math.abs(size.width - size.box.width * PHONE.deviceScaleFactor) <= 3 &&
               Math.abs(size.height - size.box.height * PHONE.deviceScaleFactor) <= 3, 'canvas pixels ' + JSON.stringify(size));
      }
      expect(Math.abs(after.box.width - PORTRAIT.width) <= 1, `portrait canvas ${after.box.width} CSS px wide`);
      // The game draws its menu over the new pixels.
      await waitForScreen(page, 'StartMenu');
      await screenshot(page, 'phone-portrait');
    });

    await check('Enter starts the game from the overlay, and Fullscreen looks secondary', async () => {
      await page.reload();
      await page.locator('#start-button:not([disabled])').waitFor({ timeout: STEP_TIMEOUT_MS });
      const looks = await page.evaluate(() => ['start-button', 'fullscreen'].map((id) => {
        const style = getComputedStyle(document.getElementById(id));
        return { background: style.backgroundColor, size: parseFloat(style.fontSize) };
      }));
      expect(looks[0].background !== looks[1].background && looks[1].size < looks[0].size, 'buttons: ' + JSON.stringify(looks));
      await page.keyboard.press('Enter');
      await page.locator('#start').waitFor({ state: 'hidden', timeout: STEP_TIMEOUT_MS });
      await waitForScreen(page, 'StartMenu');
    });

    await check('a second tab on the phone says the game is open in another tab', async () => {
      const second = await context.newPage();
      watchConsole(second);
      try {
        await second.goto(url + '?lang=en');
        await second.setViewportSize(PORTRAIT);
        await second.locator('#status', { hasText: 'open in another tab' }).waitFor({ timeout: STEP_TIMEOUT_MS });
        await screenshot(second, 'phone-second-tab');
      } finally {
        await second.close();
      }
    });
  } finally {
    await context.close();
  }
}
