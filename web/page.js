// A page that runs one of the programs built for the browser (PROGRAM.js and PROGRAM.wasm):
// the picture at the largest scale that fits with each of its pixels a whole number of device
// pixels (page.css; this script only tells it a device pixel's size where the style cannot
// know it), one status line (loading, stopped, or why it could not run and what to do), a sound
// hint and on-screen keys. The page's markup holds the pieces by id (index.html in full):
//
//   <canvas id="canvas" width="256" height="256"></canvas>
//   <p id="status" class="status"></p>
//   <p id="hint" class="hint gone">press a key or tap for sound</p>
//   <div id="keys" class="keys"><button data-key="27"><kbd>ESC</kbd> stops</button>...</div>
//   <script src="page.js"></script>
//   <script>vornPage({ name: "VORN4019", script: "vorn4019.js", wasm: "vorn4019.wasm",
//                      wasmBytes: 1007616 });</script>
//
// wasmBytes (optional) is the module's size, for the loading line's total whatever encoding the
// server sends it in. extraKeys (optional) lists the browser's key codes the program reads
// beyond ESC, space, the digits and the letters (13 Enter, 8 Backspace, 188 the comma): the
// page keeps them from the browser too while the program runs.
//
// A button's data-key is the key code it presses (27 ESC, 32 space, 49 the digit 1, 81 q): a
// click, a tap, or Space or Enter on it acts as that key does, once, however short. The
// program's own keys are kept from the browser only while it runs; every other key (F5, Tab,
// Ctrl+R, zoom) does what it does on any page. The hint shows only while a program that has
// sound runs without it. After ESC a key, a click or a tap starts the program again from its
// beginning, in place: through its _VORNRestart, which every program built for the browser
// has.
//
// Module.onFrame(n), when another script of the page sets it, is called once frame N has run,
// and with 0 as the loop starts (again after ESC), before the first frame: web/replay.js presses
// a link's keys from there.
//
// For the tests, "?stop=N" pauses the loop after frame N (counted from each start);
// vornRunTo(M) runs on to frame M and resolves then; every sound buffer the program writes is
// kept in vornSound. vornFrames() is the frames run since the last start, with or without it.
"use strict";
function vornPage(options) {
  var name = options.name;
  var canvas = document.getElementById("canvas");
  var status = document.getElementById("status");
  var hint = document.getElementById("hint");
  var keys = document.getElementById("keys");
  var Module = {};
  var state = "loading"; // then "running", "stopped" after ESC, or "failed"
  var frames = 0;

  function say(text, failed) {
    status.textContent = text;
    status.classList.toggle("failed", !!failed);
  }

  // The style knows a device pixel's size for the usual screens only; a zoomed page or another
  // screen has its own. Zooming resizes the window; moving to another screen may not, so the
  // ratio itself is watched too, once for each ratio seen.
  var watched = 0;
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    document.documentElement.style.setProperty("--device", 1 / ratio + "px");
    if (ratio === watched) return;
    watched = ratio;
    window.matchMedia("(resolution: " + ratio + "dppx)").addEventListener("change", fit, { once: true });
  }
  window.addEventListener("resize", fit);
  fit();

  // The hint only while a program with sound (its device open) runs and the browser holds the
  // sound back; never beside the stopped line or a failure.
  var heard = null; // the audio context whose changes of state the hint follows
  function showHint() {
    var audio = Module.soundContext ? Module.soundContext() : null;
    var waiting = state === "running" && audio !== null && audio.state !== "running";
    hint.classList.toggle("gone", !waiting);
  }

  // Whatever stops the program unasked says so on the status line, and the sound stops with
  // it: nothing is left running unseen. The first reason is the one shown.
  // NEXT says what the person can do about it; the keys no longer do anything, and look so.
  function fail(reason, next) {
    if (state === "failed") return;
    var started = frames > 0 || state === "stopped";
    state = "failed";
    try {
      if (Module.pauseMainLoop) Module.pauseMainLoop();
      if (Module.halt) Module.halt();
    } catch (ignored) {
      // The runtime may be gone; the line below is what matters.
    }
    say(name + (started ? " stopped on an error: " : " could not start: ") + String(reason).replace(/\.$/, "") + ". " +
        (next || (started ? "Reload the page to start it again." : "Reload the page to try again.")), true);
    showHint();
    Array.prototype.forEach.call(keys.querySelectorAll("button"), function (button) { button.disabled = true; });
  }
  window.addEventListener("error", function (event) {
    fail(event.error && event.error.message ? event.error.message : event.message || "an error in the page");
  });

  // A browser starts sound only after a key, a click or a tap; the picture takes taps too
  // (the browser's SDL keeps touches on the canvas from becoming clicks). The hint keeps its
  // place when it goes, so nothing below it moves.
  function wake() {
    if (Module.resumeSound) Module.resumeSound();
  }
  ["keydown", "pointerdown", "pointerup", "touchend", "click"].forEach(function (type) {
    window.addEventListener(type, wake, true);
  });

  // After ESC: a key (not a shortcut, not the ESC that stopped it still held), a click or a
  // tap starts the program again from its beginning.
  function restart() {
    if (state !== "stopped") return;
    frames = 0;
    if (tests) tests.restarted();
    say("");
    if (!Module._VORNRestart()) fail("it could not be set up again (see the browser's console)");
  }
  window.addEventListener("keydown", function (event) {
    if (state === "stopped" && !event.repeat && (Module.programKey(event) || event.keyCode === 13)) {
      event.preventDefault();
      restart();
    }
  });
  window.addEventListener("pointerup", function (event) {
    if (!event.target.closest || !event.target.closest("button")) restart();
  });

  // The on-screen keys: a button acts as its key, or starts the program again after ESC.
  keys.addEventListener("click", function (event) {
    var button = event.target.closest ? event.target.closest("button[data-key]") : null;
    if (!button) return;
    if (state === "stopped") restart();
    else if (state === "running") Module.pressKey(parseInt(button.getAttribute("data-key"), 10));
  });

  Module.canvas = canvas;
  Module.extraKeys = options.extraKeys || [];
  Module.print = function (text) { console.log(text); };
  // The program says on one line why it cannot run ("VORN4019: cannot ..."); that line is the
  // reason shown.
  Module.printErr = function (text) {
    console.error(text);
    var prefix = name + ": ";
    if (state !== "running" && text.indexOf(prefix) === 0) fail(text.substring(prefix.length));
  };
  Module.onAbort = function (what) { fail(String(what)); };
  Module.onLoopStart = function () {
    if (state === "failed") return;
    state = "running";
    if (Module.onFrame) Module.onFrame(0);
    // Sound once the person has pressed or tapped anything, before the loop started too.
    if (!navigator.userActivation || navigator.userActivation.hasBeenActive) wake();
    // The browser's SDL opens one audio context for the page, whatever the starts.
    var audio = Module.soundContext();
    if (audio && audio !== heard) {
      heard = audio;
      audio.addEventListener("statechange", showHint);
    }
    showHint();
  };
  Module.onLoopEnd = function () {
    if (state === "failed") return;
    state = "stopped";
    say(name + " stopped. Press a key, click or tap to start it again.");
    showHint();
  };
  Module.postMainLoop = function () {
    frames++;
    if (frames === 1 && state === "running") say("");
    if (Module.onFrame) Module.onFrame(frames);
    if (tests) tests.frame();
  };

  // The tests' hooks, "?stop=N".
  var tests = null;
  var query = new URLSearchParams(window.location.search);
  if (query.has("stop")) {
    var stop = parseInt(query.get("stop"), 10);
    var stopAt = stop;
    var reached = null;
    window.vornSound = [];
    Module.onSoundBuffer = function (bytes) { window.vornSound.push(bytes); };
    tests = {
      frame: function () {
        if (frames !== stopAt) return;
        Module.pauseMainLoop();
        if (reached) { var done = reached; reached = null; done(frames); }
      },
      // Each start pauses after frame N again.
      restarted: function () {
        stopAt = stop;
        window.vornStopped = new Promise(function (resolve) { reached = resolve; });
      },
    };
    window.vornRunTo = function (frame) {
      return new Promise(function (resolve) {
        if (frames >= frame) { resolve(frames); return; }
        stopAt = frame;
        reached = resolve;
        Module.resumeMainLoop();
      });
    };
    window.vornStopped = new Promise(function (resolve) { reached = resolve; });
  }
  window.vornFrames = function () { return frames; };
  window.vornState = function () { return state; };
  window.Module = Module;

  // The module is fetched here rather than by the program's script, so the line can say how
  // much has come and why it failed; the script then starts the module compiled here.
  function kilobytes(n) { return Math.round(n / 1024) + " KB"; }
  function progress(response) {
    // The reader counts the bytes as they come out of the server's encoding, whose length is
    // the compressed one: without the size the page was told, the length counts only for bytes
    // sent as they are.
    var encoded = (response.headers.get("Content-Encoding") || "identity") !== "identity";
    var total = options.wasmBytes || (encoded ? 0 : parseInt(response.headers.get("Content-Length") || "0", 10));
    if (!response.body || !response.body.getReader) return response.arrayBuffer();
    var reader = response.body.getReader();
    var parts = [];
    var loaded = 0;
    function next() {
      return reader.read().then(function (chunk) {
        if (chunk.done) {
          var bytes = new Uint8Array(loaded);
          var at = 0;
          parts.forEach(function (part) { bytes.set(part, at); at += part.length; });
          return bytes;
        }
        parts.push(chunk.value);
        loaded += chunk.value.length;
        say("loading " + name + ": " + kilobytes(loaded) + (total > 0 ? " of " + kilobytes(total) : ""));
        return next();
      });
    }
    return next();
  }
  function Failure(message, next) {
    this.message = message;
    this.next = next;
  }
  // A file the server does not give, or gives damaged.
  function missing(file) { return "Reload the page; the server must have " + file + " beside it."; }
  say("loading " + name + " ...");
  fetch(options.wasm)
    .catch(function (error) {
      throw new Failure(options.wasm + " could not be fetched (" + error.message + ")",
                        "Check the connection and reload the page.");
    })
    .then(function (response) {
      if (!response.ok) {
        throw new Failure(options.wasm + " could not be fetched (HTTP " + response.status +
                          (response.statusText ? " " + response.statusText : "") + ")", missing(options.wasm));
      }
      return progress(response);
    })
    .then(function (bytes) {
      return WebAssembly.compile(bytes).catch(function (error) {
        // The compiler's own words (a section's offset and length) go to the console.
        console.error(options.wasm + ": " + error.message);
        throw new Failure(options.wasm + " is damaged or incomplete", missing("a whole " + options.wasm));
      });
    })
    .then(function (compiled) {
      if (state === "failed") return;
      say("starting " + name + " ...");
      Module.instantiateWasm = function (imports, receive) {
        WebAssembly.instantiate(compiled, imports).then(
          function (instance) { receive(instance, compiled); },
          function (error) { fail(options.wasm + " could not be started (" + error.message + ")"); });
        return {};
      };
      var script = document.createElement("script");
      script.src = options.script;
      script.onerror = function () { fail(options.script + " could not be fetched", missing(options.script)); };
      document.body.appendChild(script);
    })
    .catch(function (error) {
      if (error instanceof Failure) fail(error.message, error.next);
      else fail(String(error));
    });
}
