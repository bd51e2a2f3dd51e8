// The browser back end's part in JavaScript, put before the program's own code in vorn4019.js.
//
// A browser repeats a held key as new key-downs; the desktop's SDL does not, and a held key must
// act once there as here. The repeats are dropped before SDL's listeners (on the document) see
// them: this listener runs first, in the capture phase on the window.
window.addEventListener('keydown', function (event) {
  if (event.repeat) event.stopImmediatePropagation();
}, true);

// Whether the browser lets the sound play yet (it waits for a key or a click); the page asks,
// to say "press any key for sound" until then.
Module['soundRunning'] = function () {
  return typeof SDL === 'object' && !!SDL.audioContext && SDL.audioContext['state'] === 'running';
};
