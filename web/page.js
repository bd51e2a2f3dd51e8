// A page that runs one of the programs built for the browser (PROGRAM.js and PROGRAM.wasm):
// the picture scaled by a whole factor, one status line (loading, stopped, or why it could not
// run), a sound hint and on-screen keys. The page's markup holds the pieces by id:
//
//   <canvas id="canvas" width="256" height="256"></canvas>
//   <p id="status" class="status"></p>
//   <p id="hint" class="hint">press a key or tap for sound</p>
//   <div id="keys" class="keys"><button data-key="27">ESC</button><span>stops</span>...</div>
//   <script src="page.js"></script>
//   <script>vornPage({ name: "VORN4019", script: "vorn4019.js", wasm: "vorn4019.wasm" });</script>
//
// extraKeys (optional) lists the browser's key codes the program reads beyond ESC, space, the
// digits and the letters (13 Enter, 8 Backspace, 188 the comma): the page keeps them from the
// browser too while the program runs. Every element of the body but the canvas counts as a
// line below it when the picture's scale is chosen.
//
// A button's data-key is the key code it presses (27 ESC, 32 space, 49 the digit 1, 81 q): a
// click, a tap or Enter on it acts as that key does, once, however short. The program's own
// keys are kept from the browser only while it runs; every other key (F5, Tab, Ctrl+R, zoom)
// does what it does on any page. After ESC a key, a click or a tap starts the program again
// from its beginning, in place: through its _VORNRestart, which every program built for the
// browser has.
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

  // The largest whole factor at which the canvas and the lines below it fit the window.
  function fit() {
    var below = 40;
    Array.prototype.forEach.call(document.body.children, function (element) {
      if (element !== canvas) below += element.offsetHeight;
    });
    var factor = Math.floor(Math.min(window.innerWidth / 256, (window.innerHeight - below) / 256));
    document.documentElement.style.setProperty("--scale", String(Math.max(1, factor)));
  }
  window.addEventListener("resize", fit);
  fit();

  // Whatever stops the program unasked says so on the status line, and the sound stops with
  // it: nothing is left running unseen. The first reason is the one shown.
  function fail(reason) {
    if (state === "failed") return;
    var started = frames > 0 || state === "stopped";
    state = "failed";
    try {
      if (Module.pauseMainLoop) Module.pauseMainLoop();
      if (Module.halt) Module.halt();
    } catch (ignored) {
      // The runtime may be gone; the line below is what matters.
    }
    say(name + (started ? " stopped on an error: " : " could not start: ") + reason, true);
    hint.classList.add("gone");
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
  var watch = setInterval(function () {
    if (Module.soundRunning && Module.soundRunning()) {
      hint.classList.add("gone");
      clearInterval(watch);
    }
  }, 100);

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
  };
  Module.onLoopEnd = function () {
    if (state === "failed") return;
    state = "stopped";
    say(name + " stopped. Press a key, click or tap to start it again.");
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
    // A server that compresses the module gives its compressed length, while the reader counts
    // the bytes as they come out: the total is shown only when the two count the same bytes.
    var encoded = (response.headers.get("Content-Encoding") || "identity") !== "identity";
    var total = encoded ? 0 : parseInt(response.headers.get("Content-Length") || "0", 10);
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
  function Failure(message) { this.message = message; }
  say("loading " + name + " ...");
  fetch(options.wasm)
    .catch(function (error) {
      throw new Failure(options.wasm + " could not be fetched (" + error.message + ")");
    })
    .then(function (response) {
      if (!response.ok) {
        throw new Failure(options.wasm + " could not be fetched (HTTP " + response.status +
                          (response.statusText ? " " + response.statusText : "") + ")");
      }
      return progress(response);
    })
    .then(function (bytes) {
      return WebAssembly.compile(bytes).catch(function (error) {
        // The compiler's own words (a section's offset and length) go to the console.
        console.error(options.wasm + ": " + error.message);
        throw new Failure(options.wasm + " is damaged or incomplete");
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
      script.onerror = function () { fail(options.script + " could not be fetched"); };
      document.body.appendChild(script);
    })
    .catch(function (error) {
      fail(error instanceof Failure ? error.message : String(error));
    });
}
