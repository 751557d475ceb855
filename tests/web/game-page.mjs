// The game in a page as the browser test drives it: snapshots of its scene, taps on design
// points, its screens and its saved progress.
export const DESIGN = { width: 480, height: 854 };
// What a slow or busy machine may take before a step counts as failed.
export const STEP_TIMEOUT_MS = 20000;

export function expect(condition, message) {
  if (!condition) throw new Error(message);
}

export async function snapshot(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._pelagor_web_snapshot())));
}

export function findNode(node, predicate) {
  if (predicate(node)) return node;
  for (const child of node.children || []) {
    const found = findNode(child, predicate);
    if (found) return found;
  }
  return null;
}

export const tagged = (tag) => (node) => node.tag === tag;
export const labelled = (...texts) => (node) => (node.children || []).some((child) => texts.includes(child.text));

// The screen now showing: the layer right under the running scene.
export function screenOf(snap) {
  const layer = (snap.scene.children || [])[0];
  return layer ? layer.class : null;
}

export async function waitForScreen(page, name) {
  const deadline = Date.now() + STEP_TIMEOUT_MS;
  let seen = null;
  while (Date.now() < deadline) {
    const snap = await snapshot(page);
    seen = screenOf(snap);
    // A fade shows the new screen only once the transition has finished.
    if (seen === name && snap.scene.class === 'Scene') return snap;
    await page.waitForTimeout(100);
  }
  throw new Error(`screen ${name} did not show; last seen ${seen}`);
}

// Page pixels of a design point (origin bottom left, y up) on the letterboxed canvas.
export async function pagePoint(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return {
    x: box.x + (x / DESIGN.width) * box.width,
    y: box.y + ((DESIGN.height - y) / DESIGN.height) * box.height,
  };
}

export function centreOf(node) {
  const [x, y, w, h] = node.box;
  return [x + w / 2, y + h / 2];
}

// A finger tap, or a mouse click, on a design point.
export async function tap(page, x, y, { mouse = false } = {}) {
  const point = await pagePoint(page, x, y);
  if (mouse) await page.mouse.click(point.x, point.y);
  else await page.touchscreen.tap(point.x, point.y);
}

export async function tapNode(page, predicate, options) {
  const node = findNode((await snapshot(page)).scene, predicate);
  expect(node, 'the node to tap is not on the screen');
  await tap(page, ...centreOf(node), options);
}

export async function readStore(page) {
  return page.evaluate(() => {
    try {
      return Module.FS.readFile('/data/pelagor.store', { encoding: 'utf8' });
    } catch (error) {
      return null;
    }
  });
}

// Open the page, wait for its first drawn frame and tap the start step; returns the load time.
export async function openGame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.pelagorFirstFrameMs, null, { timeout: STEP_TIMEOUT_MS });
  const firstFrameMs = await page.evaluate(() => window.pelagorFirstFrameMs);
  await page.locator('#start-button:not([disabled])').click();
  await page.locator('#start').waitFor({ state: 'hidden' });
  return firstFrameMs;
}

// The file the game loaded a picture from ('' when it is not loaded).
export async function pictureFile(page, name) {
  return page.evaluate((picture) => Module.ccall('pelagor_web_picture_file', 'string', ['string'], [picture]), name);
}

// From the start menu: the options screen's language button, then back to the start menu.
export async function switchLanguage(page, buttonLabel, whileOptionsShow = async () => {}) {
  await tap(page, 40, 30);
  await waitForScreen(page, 'OptionLayer');
  await tapNode(page, labelled(buttonLabel));
  await whileOptionsShow();
  await tapNode(page, labelled('返回', 'Back'));
  await waitForScreen(page, 'StartMenu');
}

// Until the store holds the line and the last copy to IndexedDB has finished.
export async function waitForSavedLine(page, line) {
  await page.waitForFunction((wanted) => {
    const saves = Module.pelagorSaves;
    try {
      const text = Module.FS.readFile('/data/pelagor.store', { encoding: 'utf8' });
      return text.includes(wanted) && !(saves && (saves.busy || saves.again));
    } catch (error) {
      return false;
    }
  }, line, { timeout: STEP_TIMEOUT_MS });
}

// The start step after the first frame, as openGame does once the page has loaded.
export async function tapToStart(page) {
  await page.waitForFunction(() => window.pelagorFirstFrameMs, null, { timeout: STEP_TIMEOUT_MS });
  await page.locator('#start-button:not([disabled])').click();
  await page.locator('#start').waitFor({ state: 'hidden' });
  await waitForScreen(page, 'StartMenu');
}

export async function hasFile(page, path) {
  return page.evaluate((name) => Module.FS.analyzePath(name).exists, path);
}
