// What the browser tests share: the build's files served from 127.0.0.1, Debian's
// Chromium, opening the game in a page, and reading the game's state through the page's
// read-only query (whirlrun_page_state, web/PageState.hpp) in the page's CSS pixels.

import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webDir = path.resolve(process.env.WHIRLRUN_WEB_DIR ?? path.join(here, '../../build-web'));
export const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
export const chromiumArgs = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                             '--autoplay-policy=no-user-gesture-required'];
if (process.getuid?.() === 0) chromiumArgs.push('--no-sandbox');  // Chromium refuses root otherwise

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };

// Serves the build's own files only, from 127.0.0.1 on a free port.
function serve(folder) {
  const server = createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://x').pathname);
    const type = types[path.extname(name)];
    let body;
    try {
      body = type && readFileSync(path.join(folder, name));
    } catch {
      body = undefined;
    }
    if (!body) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' }).end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The served build and a browser, for one test file: start() in before(), stop() in after().
export class Site {
  async start() {
    statSync(path.join(webDir, 'whirlrun.html'));  // throws, naming the file, when unbuilt
    this.server = await serve(webDir);
    this.base = `http://127.0.0.1:${this.server.address().port}/whirlrun.html`;
    this.browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
  }

  async stop() {
    await this.browser?.close();
    this.server?.close();
  }
}

// Opens the game (or reloads it) and waits until its first frame is due; the console's
// lines collect in the returned array.
export async function openGame(site, page, query = '?seed=1') {
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  if (page.url() === 'about:blank') await page.goto(site.base + query);
  else await page.reload();
  try {
    await page.waitForFunction(() => window.whirlrunInteractiveMs !== undefined, null,
                               { timeout: 60000 });
  } catch (error) {
    throw new Error(`the game did not start:\n${log.join('\n')}`, { cause: error });
  }
  // The first frames draw after the start; let two animation frames pass.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return log;
}

export async function waitGameSeconds(page, seconds) {
  await page.waitForFunction((s) => Module._whirlrun_game_seconds() >= s, seconds, { timeout: 60000 });
}

export async function gameSeconds(page) {
  return page.evaluate(() => Module._whirlrun_game_seconds());
}

export async function characterPosition(page) {
  return page.evaluate(() => {
    const p = Module._whirlrun_character_position();
    return p ? Array.from(Module.HEAPF32.subarray(p / 4, p / 4 + 3)) : null;
  });
}

// The game's state with every place in the page's CSS pixels (top left origin):
// elements and rings as the query gives them (see web/PageState.hpp), each rect as
// {x, y, width, height, center} and each ring's `at` as {x, y}; element(name) and
// ring(name) find one by the end of its path ("Blade", "Menu/Buttons/Blade").
export async function gameState(page) {
  const { raw, box } = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { raw: JSON.parse(UTF8ToString(Module._whirlrun_page_state())),
             box: { left: r.left, top: r.top, width: r.width, height: r.height } };
  });
  const [width, height] = raw.screen;
  const kx = box.width / width, ky = box.height / height;
  const point = ([x, y]) => ({ x: box.left + x * kx, y: box.top + (height - y) * ky });
  const rect = ([x, y, w, h]) => {
    const topLeft = point([x, y + h]);
    const size = { width: w * kx, height: h * ky };
    return { ...topLeft, ...size, center: { x: topLeft.x + size.width / 2, y: topLeft.y + size.height / 2 } };
  };
  const named = (list, name) => list.find((e) => e.path === name || e.path.endsWith('/' + name));
  const elements = raw.elements.map((e) => ({ ...e, rect: rect(e.rect) }));
  const rings = raw.rings.map((r) => ({ ...r, at: point(r.at) }));
  return { ...raw, box, elements, rings, toPage: point,
           element: (name) => named(elements, name), ring: (name) => named(rings, name) };
}

// Polls the game's state until `test(state)` holds (returns it) or `seconds` of wall
// time pass (throws with `what`, the last state's summary and `story()`).
export async function waitForState(page, test, { seconds = 30, what = 'the state', story = () => '' } = {}) {
  const until = Date.now() + seconds * 1000;
  let state;
  for (;;) {
    state = await gameState(page);
    if (test(state)) return state;
    if (Date.now() > until) break;
    await page.waitForTimeout(50);
  }
  throw new Error(`${what} did not come within ${seconds} s; last state: ${summary(state)}\n${story()}`);
}

// One line of a state, for failure messages.
export function summary(state) {
  if (!state) return 'none';
  const rings = state.rings.map((r) => `${r.path.split('/').pop()} ${r.free ? 'free' : 'taken'}`).join(', ');
  return `level ${state.level}, ${state.state}, run ${state.runStarted ? 'started' : 'not started'}, ` +
         `prompt ${JSON.stringify(state.prompt)}, game over ${state.gameOver}, rings [${rings}], ` +
         `pointer ${JSON.stringify(state.pointer)}`;
}
