// A person's hand on a phone's touch screen, for the browser tests: real touch events
// (Chromium's DevTools protocol, Input.dispatchTouchEvent: touchStart, touchMove, touchEnd,
// touchCancel, as the screen's driver sends them) with a person's timing rather than a
// script's. Before every gesture a reaction pause; a drag hesitates once the finger is
// down, then leaves with a fast flick and slows as it arrives, rests on its target with
// the hand's tremor before it lifts; every position lands within a few pixels of its aim;
// a second finger can tap while the first is down. The same ranges as the native rig's
// PersonStyle (engine/input/PersonInput.hpp).
//
// Seeded: the same seed makes the same hand, so a failure repeats. Every gesture is
// written to `hand.log` with the numbers drawn for it; a test puts the log (and the seed)
// in its failure message. Positions are the page's CSS pixels from the top left; times are
// wall-clock seconds, since a hand does not slow down with the page.

export const personStyle = Object.freeze({
  reaction: [0.15, 0.35],    // before a gesture's first event
  hesitation: [0, 0.25],     // pressed and still, before a drag moves
  hold: [0, 1],              // resting on a drag's target before the release
  tap: [0.05, 0.15],         // how long a tap stays down
  jitterPixels: 4,           // every position lands within this of its aim
  flickShare: 0.35,          // a drag covers this share of its way in its first move
  tremorPixels: 1.5,         // the resting finger's drift around where it arrived
});

const stepSeconds = 1 / 60;  // a touch screen reports about every display frame
const tremorSeconds = 0.08;

// Mulberry32: small, fast, and the same sequence on every machine for a seed.
export function randomSource(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const sleep = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));
const round = (p) => `${p.x.toFixed(1)},${p.y.toFixed(1)}`;

export class Hand {
  // A hand on `page` (a playwright page with touch); one per page.
  static async on(page, seed, style = personStyle) {
    const cdp = await page.context().newCDPSession(page);
    const size = page.viewportSize();
    return new Hand(cdp, seed, style, size);
  }

  constructor(cdp, seed, style, screen) {
    this.cdp = cdp;
    this.seed = seed;
    this.style = style;
    this.screen = screen;
    this.random = randomSource(seed);
    this.log = [];
    this.fingers = new Map();  // id -> position, in the order they went down
    this.started = performance.now();
  }

  between([low, high]) {
    return low + (high - low) * this.random();
  }

  // Within `pixels` of `aim` on both axes, kept on the screen.
  near(aim, pixels = this.style.jitterPixels) {
    const wobble = () => (this.random() * 2 - 1) * pixels;
    const clamp = (v, max) => Math.min(Math.max(v, 0), max - 1);
    return { x: clamp(aim.x + wobble(), this.screen.width), y: clamp(aim.y + wobble(), this.screen.height) };
  }

  note(text) {
    const at = ((performance.now() - this.started) / 1000).toFixed(2);
    this.log.push(`${at}s ${text}`);
  }

  // What a test prints when it fails: how to repeat it and what the hand did.
  story() {
    return `hand seed ${this.seed} (WHIRLRUN_HAND_SEED=${this.seed} repeats it):\n  ${this.log.join('\n  ')}`;
  }

  async send(type) {
    const touchPoints = [...this.fingers].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 6, radiusY: 6, force: 0.5 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async react() {
    const pause = this.between(this.style.reaction);
    await sleep(pause);
    return pause;
  }

  // Low level: each of these is one event of finger 0 (press, move, lift), for steering.
  async press(aim) {
    const p = this.near(aim);
    this.fingers.set(0, p);
    await this.send('touchStart');
    return p;
  }

  async moveTo(p, finger = 0) {
    this.fingers.set(finger, p);
    await this.send('touchMove');
  }

  // Lifts finger 0 where it is (the other fingers stay); `cancel` as the system does when
  // it takes a touch away (a call, a gesture of its own).
  async release({ cancel = false } = {}) {
    this.fingers.delete(0);
    await this.send(cancel ? 'touchCancel' : 'touchEnd');
  }

  get position() {
    return this.fingers.get(0);
  }

  async tap(aim) {
    const pause = await this.react();
    const p = await this.press(aim);
    const stay = this.between(this.style.tap);
    await sleep(stay);
    await this.release();
    this.note(`tap at ${round(p)} (aim ${round(aim)}) after ${pause.toFixed(2)}s, down ${stay.toFixed(2)}s`);
  }

  // Press at `from`, hesitate, slide to `to` over `seconds` (a flick first), rest there for
  // the style's hold (or `hold` seconds), lift. `whileResting(hand)` runs during the rest
  // (a second finger, a look at the page); the rest lasts at least as long as it does.
  async drag(from, to, { seconds = 0.5, hold, whileResting } = {}) {
    const pause = await this.react();
    const start = await this.press(from);
    const hesitation = this.between(this.style.hesitation);
    await sleep(hesitation);
    const arrival = await this.slide(start, this.near(to), seconds);
    const rest = hold ?? this.between(this.style.hold);
    const resting = this.rest(arrival, rest);
    if (whileResting) await whileResting(this);
    await resting;
    const lifted = this.position;
    await this.release();
    this.note(`drag ${round(start)} -> ${round(arrival)} (aim ${round(to)}) after ${pause.toFixed(2)}s, ` +
              `hesitated ${hesitation.toFixed(2)}s, slid ${seconds}s, rested ${rest.toFixed(2)}s, lifted at ${round(lifted)}`);
  }

  // The finger's way from `from` to `to` in `seconds` of wall time: a share of it in the
  // first move, the rest eased out, so it arrives slowly. The page takes moves when it
  // can (a slow page one a frame); the finger keeps to its time whatever the page does.
  async slide(from, to, seconds) {
    const along = (share) => ({ x: from.x + (to.x - from.x) * share, y: from.y + (to.y - from.y) * share });
    const flick = this.style.flickShare;
    const begin = performance.now();
    await this.moveTo(along(flick));
    for (;;) {
      await sleep(stepSeconds);
      const t = Math.min(1, (performance.now() - begin) / 1000 / seconds);
      await this.moveTo(along(flick + (1 - flick) * (1 - (1 - t) * (1 - t))));
      if (t >= 1) return to;
    }
  }

  // Stays near `at` for `seconds`, drifting by the hand's tremor.
  async rest(at, seconds) {
    const until = performance.now() + seconds * 1000;
    while (performance.now() + tremorSeconds * 1000 < until) {
      await sleep(tremorSeconds);
      await this.moveTo(this.near(at, this.style.tremorPixels));
    }
    await sleep(Math.max(0, until - performance.now()) / 1000);
  }

  // A second finger taps `aim` while the first stays down where it is.
  async secondFingerTap(aim) {
    const p = this.near(aim);
    this.fingers.set(1, p);
    await this.send('touchStart');
    const stay = this.between(this.style.tap);
    await sleep(stay);
    this.fingers.delete(1);
    await this.send('touchEnd');
    this.note(`second finger tap at ${round(p)}, down ${stay.toFixed(2)}s`);
  }

  async wait(seconds) {
    await sleep(seconds);
  }

  async detach() {
    await this.cdp.detach().catch(() => {});
  }
}
