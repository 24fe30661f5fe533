// The browser build played by a finger, as a person plays it on a phone (person.mjs):
// real touch events with a person's timing, at two phone sizes with a dense screen. A
// finger arms both arms on level 2 and plays to the game-over panel; a press on a
// settings switch toggles it and starts nothing; a tap in the first second after arming
// is answered by the prompt, and the next tap starts the run; the page hands every touch
// to the game once, released where the finger lifted. Run by run.sh (CTest label web);
// needs build-web/ from scripts/build-web.sh. Each test has its own browser context, so
// its storage starts empty.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { Hand } from './person.mjs';
import { Site, characterPosition, gameSeconds, gameState, openGame, summary, waitForState, waitGameSeconds } from './page.mjs';

const phones = [
  { name: '390x844', viewport: { width: 390, height: 844 } },
  { name: '360x800', viewport: { width: 360, height: 800 } },
];
const startPrompt = /tap to start/i;
// The level list's first level with the weapon menu.
const armedLevel = 2;
// Every test's hand has a seed of its own; WHIRLRUN_HAND_SEED gives all of them another
// (to repeat a failure, or to try other hands).
const handSeed = process.env.WHIRLRUN_HAND_SEED === undefined ? undefined : Number(process.env.WHIRLRUN_HAND_SEED);

const site = new Site();
before(() => site.start());
after(() => site.stop());

async function newPhone(phone) {
  return site.browser.newContext({ viewport: phone.viewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
}

// Where a finger goes on the track: low in the middle, clear of the interface (the
// weapon menu is gone once the arms are full; the game-over buttons sit higher).
function trackSpot(phone) {
  return { x: phone.viewport.width / 2, y: phone.viewport.height * 0.72 };
}

// Opens the game at `query` on a fresh phone and gives a hand to play it with.
async function play(phone, query, seed) {
  const context = await newPhone(phone);
  const page = await context.newPage();
  const log = await openGame(site, page, query);
  const hand = await Hand.on(page, handSeed ?? seed);
  const story = () => `${hand.story()}\nconsole:\n  ${log.slice(-15).join('\n  ')}`;
  return { context, page, hand, story };
}

// Drags the Blade to the left ring and the Axe to the right one, each resting on its
// ring before the finger lifts, and waits for each drop to land. The first drag's rest
// has a second finger tap the track. Between the drops the menu's hint asks for more
// and no start prompt shows.
async function armBothArms(page, hand, phone, story) {
  await waitForState(page, (s) => s.level === armedLevel && s.element('Menu/Buttons/Blade') && s.rings.length === 2,
                     { what: `level ${armedLevel} with its weapon menu`, story });
  for (const [card, ring, whileResting] of [
    ['Blade', 'SnapL', (h) => h.secondFingerTap(trackSpot(phone))],
    ['Axe', 'SnapR', undefined],
  ]) {
    const state = await gameState(page);
    await hand.drag(state.element(`Menu/Buttons/${card}`).rect.center, state.ring(ring).at,
                    { seconds: 0.5, whileResting });
    const armed = await waitForState(page, (s) => !s.ring(ring).free,
                                     { seconds: 10, what: `the ${card} on ${ring} (a drop by finger)`, story });
    if (ring === 'SnapL') {
      const hint = armed.elements.find((e) => e.text === 'Drag weapons onto both arms');
      assert.ok(hint && hint.alpha > 0.5, `with one arm armed the hint no longer asks for both: ${summary(armed)}`);
      assert.doesNotMatch(armed.prompt ?? '', startPrompt, 'the start prompt shows with one arm empty');
    }
  }
}

describe('a finger on a phone', () => {
  for (const phone of phones) {
    test(`arms both arms on level 2 and plays to the game-over panel at ${phone.name}`, async () => {
      const { context, page, hand, story } = await play(phone, `?level=${armedLevel}&seed=1`, 21);
      await armBothArms(page, hand, phone, story);
      await waitForState(page, (s) => startPrompt.test(s.prompt ?? ''), { what: 'the start prompt', story });
      await hand.tap(trackSpot(phone));
      await waitForState(page, (s) => s.runStarted, { seconds: 10, what: 'the run after the tap', story });
      // The hand swipes right over and over: on the track that steers to the right, in
      // the arena it walks the character at the boss, and the fight is soon over.
      const home = trackSpot(phone);
      const swipe = phone.viewport.width * 0.25;
      const until = Date.now() + 90000;
      let state = await gameState(page);
      while (!state.gameOver && Date.now() < until) {
        await hand.drag({ x: home.x - swipe, y: home.y }, { x: home.x + swipe, y: home.y },
                        { seconds: 0.4, hold: 0.3 * hand.random() });
        state = await gameState(page);
      }
      assert.ok(state.gameOver, `no game-over panel after 90 s of play: ${summary(state)}\n${story()}`);
      const title = state.element('GameOver/Content/Title')?.text;
      console.log(`whirlrun web: level ${armedLevel} at ${phone.name} by finger: ${title} after ` +
                  `${(await gameSeconds(page)).toFixed(0)} s of game time`);
      // A trial of one level (?level=) plays on a store of its own: the saved game is untouched.
      assert.equal(await page.evaluate(() => Module.ccall('whirlrun_store_int', 'number', ['string', 'number'],
                                                          ['PLAYER_ACHIEVED_LEVEL', -1])), -1,
                   'the trial of a level wrote the saved progress');
      await hand.detach();
      await context.close();
    });
  }

  for (const phone of phones) {
    test(`a press on each settings switch toggles it and leaves the character standing at ${phone.name}`, async () => {
      const { context, page, hand, story } = await play(phone, '?seed=1', 7);
      let state = await waitForState(page, (s) => s.level === 1 && startPrompt.test(s.prompt ?? ''),
                                     { what: 'level 1 waiting for its tap', story });
      const start = await characterPosition(page);
      for (const [toggle, on, off] of [['MusicToggle', 'Music: On', 'Music: Off'],
                                       ['EffectsToggle', 'Effects: On', 'Effects: Off']]) {
        assert.equal(state.element(toggle)?.text, on, `${toggle} before the press`);
        await hand.tap(state.element(toggle).rect.center);
        state = await waitForState(page, (s) => s.element(toggle)?.text === off,
                                   { seconds: 5, what: `"${off}" after a press on "${on}"`, story });
        // The run would set off in a frame or two; give it half a second of game time.
        await waitGameSeconds(page, (await gameSeconds(page)) + 0.5);
        state = await gameState(page);
        assert.equal(state.runStarted, false, `the press on "${on}" started the run: ${summary(state)}\n${story()}`);
        assert.deepEqual(await characterPosition(page), start, `the character moved after the press on "${on}"`);
      }
      await hand.tap(trackSpot(phone));
      await waitForState(page, (s) => s.runStarted, { seconds: 10, what: 'the run after a tap on the track', story });
      await hand.detach();
      await context.close();
    });
  }

  test(`a tap in the first second after arming is answered by the prompt, and the next tap starts the run at ${phones[1].name}`, async () => {
    const phone = phones[1];
    const { context, page, hand, story } = await play(phone, `?level=${armedLevel}&seed=2`, 33);
    await armBothArms(page, hand, phone, story);
    const armedAt = await gameSeconds(page);
    const before = await gameState(page);
    await hand.tap(trackSpot(phone));
    const after = await gameState(page);
    const tappedWithin = (await gameSeconds(page)) - armedAt;
    assert.ok(tappedWithin < 1, `the hand took ${tappedWithin.toFixed(2)} s of game time to tap: no early tap`);
    for (const [when, state] of [['before', before], ['after', after]]) {
      assert.doesNotMatch(state.prompt ?? '', startPrompt,
                          `"${state.prompt}" showed just ${when} a tap the game throws away\n${story()}`);
    }
    assert.equal(after.runStarted, false, 'a tap in the first second after arming started the run');
    await waitForState(page, (s) => startPrompt.test(s.prompt ?? ''), { seconds: 5, what: 'the prompt after the early tap', story });
    assert.equal((await gameState(page)).runStarted, false, 'the early tap started the run late');
    await hand.tap(trackSpot(phone));
    await waitForState(page, (s) => s.runStarted, { seconds: 10, what: 'the run after the tap the prompt asked for', story });
    await hand.detach();
    await context.close();
  });

  // What the page's touch listener hands the game: one press per touch and no mouse
  // press emulated beside it; the release where the finger left the glass, also when the
  // system cancels the touch.
  for (const [how, cancel] of [['lifts', false], ['is cancelled', true]]) {
    test(`a touch that slides and ${how} is one press, released where the finger was`, async () => {
      const phone = phones[0];
      const { context, page, hand, story } = await play(phone, '?seed=1', 5);
      const before = (await gameState(page)).pointer;
      await hand.press({ x: 120, y: 500 });
      await hand.slide(hand.position, { x: 250, y: 560 }, 0.3);
      const lifted = hand.position;
      await hand.release({ cancel });
      const state = await waitForState(page, (s) => s.pointer.touchUp > before.touchUp,
                                       { seconds: 5, what: 'the release', story });
      const { pointer } = state;
      assert.deepEqual([pointer.touchDown - before.touchDown, pointer.touchUp - before.touchUp,
                        pointer.mouseDown - before.mouseDown, pointer.mouseUp - before.mouseUp], [1, 1, 0, 0],
                       `presses and releases (touch, touch, mouse, mouse) for one touch: ${JSON.stringify(pointer)}`);
      assert.equal(pointer.lastUp.device, 'touch');
      const at = state.toPage(pointer.lastUp.at);
      assert.ok(Math.hypot(at.x - lifted.x, at.y - lifted.y) < 1.5,
                `released at ${at.x.toFixed(1)},${at.y.toFixed(1)}, the finger lifted at ${lifted.x.toFixed(1)},${lifted.y.toFixed(1)}`);
      await hand.detach();
      await context.close();
    });
  }
});
