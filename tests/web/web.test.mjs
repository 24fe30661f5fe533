// The browser build played in headless Chromium: the page loads and draws the level, a
// tap (finger or mouse) starts the run, a saved setting survives a reload, an address
// naming no level starts nothing, and the page reports its own frame rate and load time.
// Play by a person's finger is in finger.test.mjs. Run by run.sh (CTest label web); needs
// build-web/ from scripts/build-web.sh.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { Site, characterPosition, chromiumArgs, chromiumPath, openGame as open, waitGameSeconds, webDir } from './page.mjs';

// The phone resolution the game is made for.
const phone = { width: 540, height: 960 };
// Where the "Music: On" toggle sits at that size (top left of the interface).
const musicToggle = { x: 94, y: 146 };
const musicToggleArea = { x: 16, y: 120, width: 156, height: 52 };
const musicKey = 'AudioPreference__BGM_ON';
// The level takes taps from a second of game time on; half a second more to be sure.
const tapDelaySeconds = 1.5;

const site = new Site();
let browser, base;

before(async () => {
  await site.start();
  ({ browser, base } = site);
});

after(() => site.stop());

async function newPhone() {
  return browser.newContext({ viewport: phone, deviceScaleFactor: 1, hasTouch: true });
}

const openGame = (page, query) => open(site, page, query);

async function storeInt(page, key) {
  return page.evaluate((k) => Module.ccall('whirlrun_store_int', 'number', ['string', 'number'],
                                           [k, -1]), key);
}

// Colour statistics of a screenshot (or part of one), computed by the page's own image
// decoder: how many distinct colours (in steps of 16) and the share of the commonest; and
// for a part, its pixels.
async function pictureStats(page, clip) {
  const png = await page.screenshot(clip ? { clip } : {});
  return page.evaluate(async ([b64, keepPixels]) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const { data } = g.getImageData(0, 0, bitmap.width, bitmap.height);
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = (data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | (data[i + 2] >> 4);
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    const pixels = data.length / 4;
    return { colours: counts.size, commonest: Math.max(...counts.values()) / pixels,
             pixels: keepPixels ? Array.from(data) : [] };
  }, [png.toString('base64'), Boolean(clip)]);
}

// A finger held as briefly as a person's tap, long enough to span frames of a loaded
// machine: down and up inside one frame is no tap a phone ever sends.
const holdMs = 250;

async function touch(page, x, y) {
  const cdp = await page.context().newCDPSession(page);
  const point = [{ x, y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await page.waitForTimeout(holdMs);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

function difference(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; i++) sum += Math.abs(a[i] - b[i]);
  return sum / a.length;
}

describe('the browser build', () => {
  test('opens on the level: the first frame draws the track, the character and the interface', async () => {
    const context = await newPhone();
    const page = await context.newPage();
    const log = await openGame(page);
    const stats = await pictureStats(page);
    // A blank, cleared or one-colour canvas has a handful of colours and one that covers
    // nearly everything; the level has sky, track, walls, batteries and text.
    assert.ok(stats.colours >= 40, `only ${stats.colours} colours in the first frame`);
    assert.ok(stats.commonest < 0.8, `one colour covers ${(stats.commonest * 100).toFixed(0)}%`);
    assert.deepEqual(await characterPosition(page), [0, 0, 0], 'the character waits at the start');
    const problems = log.filter((line) => /\[error\]|page error|WebGL/.test(line));
    assert.deepEqual(problems, [], 'errors while starting');
    console.log(`whirlrun web: interactive after ${Math.round(await page.evaluate(() => window.whirlrunInteractiveMs))} ms`);
    await context.close();
  });

  for (const [device, tap] of [
    ['a finger', (page) => touch(page, 270, 700)],
    ['the mouse', (page) => page.mouse.click(270, 700, { delay: holdMs })],
  ]) {
    test(`a tap with ${device} starts the run and the character moves down the track`, async () => {
      const context = await newPhone();
      const page = await context.newPage();
      await openGame(page);
      const start = await characterPosition(page);
      await waitGameSeconds(page, tapDelaySeconds);
      assert.deepEqual(await characterPosition(page), start, 'the character moved before the tap');
      await tap(page);
      // Game time, not wall time: a loaded machine draws few frames, and the run goes on
      // frame by frame; half a metre is well past any settling at the start line.
      await page.waitForFunction((z) => {
        const p = Module._whirlrun_character_position();
        return p && Module.HEAPF32[p / 4 + 2] > z + 0.5;
      }, start[2], { timeout: 60000 });
      const moved = await characterPosition(page);
      assert.ok(moved[2] > start[2] + 0.5, `the character is at ${moved} after the tap`);
      await context.close();
    });
  }

  // Recast and Detour are compiled for the browser too: the sandbox builds its mesh at the
  // start (a build without them logs an error) and its guards set off on their rounds.
  test('the sandbox builds its navigation mesh and the guards walk their rounds', async () => {
    const context = await newPhone();
    const page = await context.newPage();
    const log = await openGame(page, '?scene=Sandbox&seed=1');
    const yard = { x: 0, y: 150, width: phone.width, height: 700 };
    await waitGameSeconds(page, 2);  // the guards idle for 1.5 s
    const before = await pictureStats(page, yard);
    await waitGameSeconds(page, 5);
    const later = await pictureStats(page, yard);
    const problems = log.filter((line) => /\[error\]|page error/.test(line));
    assert.deepEqual(problems, [], 'errors in the sandbox');
    const moved = difference(before.pixels, later.pixels);
    assert.ok(moved > 0.2, `the yard looks the same after 3 s (mean difference ${moved.toFixed(3)})`);
    await context.close();
  });

  test('a setting changed in one page load is read in the next', async () => {
    const context = await newPhone();
    const page = await context.newPage();
    await openGame(page);
    const before = await pictureStats(page, musicToggleArea);
    assert.equal(await storeInt(page, musicKey), -1, 'a fresh browser has no saved setting');
    const syncs = await page.evaluate(() => Module._whirlrun_store_syncs());
    await touch(page, musicToggle.x, musicToggle.y);
    await page.waitForFunction((n) => Module._whirlrun_store_syncs() > n, syncs, { timeout: 60000 });
    assert.equal(await storeInt(page, musicKey), 0, 'the toggle switched the music off');
    const switched = await pictureStats(page, musicToggleArea);
    assert.ok(difference(before.pixels, switched.pixels) > 2, 'the toggle\'s label did not change');

    await openGame(page);  // reload: the same browser storage, a new game
    assert.equal(await storeInt(page, musicKey), 0, 'the setting was not read back');
    const reloaded = await pictureStats(page, musicToggleArea);
    assert.ok(difference(reloaded.pixels, switched.pixels) < difference(reloaded.pixels, before.pixels),
              'after the reload the toggle shows the saved setting');
    await context.close();
  });

  test('the page measures its own frame rate over 10 s at 540x960', async () => {
    const context = await newPhone();
    const page = await context.newPage();
    const log = await openGame(page);
    await waitGameSeconds(page, tapDelaySeconds);
    await touch(page, 270, 700);  // the running level, not the waiting one
    await page.waitForFunction(() => window.whirlrunFrameRate !== undefined, null, { timeout: 60000 });
    const line = log.find((l) => l.startsWith('whirlrun: frame rate'));
    assert.match(line ?? '', /^whirlrun: frame rate \d+(\.\d)? fps over 10 s at 540x960$/);
    console.log(`whirlrun web: ${line.slice('whirlrun: '.length)}`);
    await context.close();
  });

  test('without WebGL 2 the page says so in one line and loads nothing more', async () => {
    const plain = await chromium.launch({ executablePath: chromiumPath, headless: true,
                                          args: [...chromiumArgs, '--disable-webgl2'] });
    try {
      const page = await plain.newPage({ viewport: phone });
      const requested = [];
      page.on('request', (r) => requested.push(path.basename(new URL(r.url()).pathname)));
      await page.goto(base);
      await page.waitForTimeout(1000);
      assert.equal(await page.textContent('#message'),
                   'Whirlrun needs WebGL 2, which this browser does not offer.');
      assert.deepEqual(requested.filter((name) => name.startsWith('whirlrun.') && name !== 'whirlrun.html'), []);
    } finally {
      await plain.close();
    }
  });

  // The address is anyone's to write: a level the game does not have starts nothing.
  test('an address naming no level of the game says so and starts nothing', async () => {
    const context = await newPhone();
    for (const level of ['9', '0', 'two', '1,2', '']) {
      const page = await context.newPage();
      await page.goto(`${base}?level=${encodeURIComponent(level)}`);
      await page.waitForFunction(() => document.getElementById('message').textContent !== 'Loading…', null,
                                 { timeout: 60000 });
      assert.equal(await page.textContent('#message'),
                   'The page\'s address names no level of this game (see the console).', `level=${level}`);
      assert.equal(await page.evaluate(() => window.whirlrunInteractiveMs), undefined, `level=${level} started`);
      await page.close();
    }
    await context.close();
  });

  test('the compressed download (wasm, js and data) is under 8 MB', () => {
    let total = 0;
    for (const name of ['whirlrun.wasm', 'whirlrun.js', 'whirlrun.data']) {
      total += gzipSync(readFileSync(path.join(webDir, name)), { level: 9 }).length;
    }
    console.log(`whirlrun web: ${(total / 1e6).toFixed(2)} MB compressed download`);
    assert.ok(total < 8e6, `${total} bytes`);
  });
});
