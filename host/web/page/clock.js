// Every time the page uses: the game's timers, the key repeats, the flash.
// A test script loaded before the page may put a clock of its own in its
// place, so that only the test moves time.
export const clock = window.quarnTestClock || {
  now: () => performance.now(),
  // An event's time, never later than now (some browsers stamp events
  // from another origin of time).
  eventTime: (e) => Math.min(e.timeStamp || performance.now(), performance.now()),
  setTimer: (fn, ms) => setTimeout(fn, ms),
  clearTimer: (id) => clearTimeout(id),
};
