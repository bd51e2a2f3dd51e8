// The browser back end's part in JavaScript, put before the program's own code in vorn4019.js.
// What it offers the page, on Module:
//   Module.programKey(event) whether the key event is one of the program's keys
//   Module.takesKey(event)  whether the program takes this key event now, while its loop runs
//                           (the page then keeps it from the browser)
//   Module.pressKey(code)   presses and releases a key at once, as an on-screen key does
//   Module.resumeSound()    lets the sound play (call it from a key, click or tap handler)
//   Module.soundRunning()   whether the sound plays
//   Module.soundContext()   the browser's audio context once the program has opened its sound
//                           device, or null (a program without sound never opens one)
//   Module.loopRunning()    whether the program's loop runs (false before it starts and
//                           after its end)
//   Module.halt()           after an error: takes no more keys, stops the loop, closes the
//                           sound device and suspends the browser's audio
// and calls the page's Module.onLoopStart() and Module.onLoopEnd() when its loop starts or
// ends (the back end's loop and end entries call loopStarted and loopEnded).
(function () {
  // The page's keys are its own: SDL would take every key from the browser (F5, Ctrl+R, Tab
  // and the rest would do nothing); only the program's keys are passed to SDL, below.
  Module['doNotCaptureKeyboard'] = true;
  var running = false;

  // The keys the keyboard poll turns into the program's codes: ESC, space, the digits and
  // the letters, without Ctrl, Alt or Meta (a shortcut of the browser). The function keys,
  // Tab, Enter and the rest stay the browser's.
  // A page may name more (Module.extraKeys: Enter, Backspace, punctuation). Space and Enter on
  // a focused button, and Enter on a focused link, stay that element's: they press the
  // on-screen key or follow the link.
  Module['programKey'] = function (event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    var code = event.keyCode;
    var target = event.target && event.target.closest ? event.target : null;
    if ((code === 32 || code === 13) && target && target.closest('button')) return false;
    if (code === 13 && target && target.closest('a')) return false;
    if (code === 27 || code === 32 || (code >= 48 && code <= 57) || (code >= 65 && code <= 90)) return true;
    return (Module['extraKeys'] || []).indexOf(code) >= 0;
  };
  Module['takesKey'] = function (event) {
    return running && Module['programKey'](event);
  };

  function toSDL(event) {
    if (typeof SDL === 'object' && SDL.receiveEvent) SDL.receiveEvent(event);
  }
  function onKey(event) {
    if (!Module['takesKey'](event)) return;
    event.preventDefault();
    // A browser repeats a held key as new key-downs; the desktop's SDL does not, and a held
    // key must act once here as there.
    if (event.repeat) return;
    toSDL(event);
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);
  // SDL releases the keys it holds when the page loses the focus or is hidden.
  window.addEventListener('blur', toSDL);
  document.addEventListener('visibilitychange', toSDL);

  // A key-down and its key-up in one poll: the poll keeps the press, so it acts once in the
  // next frame however short the tap was.
  Module['pressKey'] = function (code) {
    if (!running) return;
    var quiet = function () {};
    toSDL({ type: 'keydown', keyCode: code, location: 0, preventDefault: quiet });
    toSDL({ type: 'keyup', keyCode: code, location: 0, preventDefault: quiet });
  };

  function context() {
    return typeof SDL === 'object' && SDL.audioContext ? SDL.audioContext : null;
  }
  Module['resumeSound'] = function () {
    var audio = context();
    if (running && audio && audio['state'] === 'suspended') audio['resume']();
  };
  Module['soundContext'] = function () {
    return context();
  };
  Module['soundRunning'] = function () {
    var audio = context();
    return !!audio && audio['state'] === 'running';
  };
  // Suspended, not closed: SDL opens its audio context once per page and takes the same one
  // when the program opens the device again. A stopped page then costs nothing.
  Module['halt'] = function () {
    running = false;
    // Through the seam, which then knows the device is closed (absent when the module never
    // started).
    if (typeof _BACKENDBrowserStop === 'function') _BACKENDBrowserStop();
    var audio = context();
    if (audio && audio['state'] === 'running') audio['suspend']();
  };
  Module['loopRunning'] = function () {
    return running;
  };

  Module['loopStarted'] = function () {
    running = true;
    if (Module['onLoopStart']) Module['onLoopStart']();
  };
  Module['loopEnded'] = function () {
    Module['halt']();
    if (Module['onLoopEnd']) Module['onLoopEnd']();
  };
})();
