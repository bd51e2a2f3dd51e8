// A link that replays a run: the page reads a key list (web/keylist.js) from its URL's fragment
// and presses each key at its frame, from every start of the program on; every key the program
// takes (the keyboard's, the on-screen keys', the list's) is noted with the frame that reads it,
// and "copy link" puts those into a link that replays the run. On a page whose clock is the
// renderer's virtual one (the intro's), the frames are then vorn4019-record's with that list.
//
//   <p><button type="button" id="copy-link">copy link</button> <span id="link-line"></span></p>
//   <script src="keylist.js"></script><script src="replay.js"></script>
//   <script>vornReplay();</script>
//
// after vornPage (web/page.js) has made window.Module. A bad list is said on the line
// #link-line, naming the item, and the program runs without keys; "copy link" shows its link
// there too.
//
// A key pressed while frame N is shown is read by frame N + 1 (the keyboard is polled once a
// frame), so the list's key of frame F is pressed once frame F - 1 has run; the key of frame 1
// before the first. Where the keyboard takes two keys in one frame it keeps the last, and so
// does the list noted.
//
// Then vornReplay.list() is the link's list (none when it was bad), vornReplay.keys() the list
// noted since the last start and vornReplay.link() the link "copy link" copies.
"use strict";
function vornReplay() {
  var Module = window.Module;
  var line = document.getElementById("link-line");
  var copy = document.getElementById("copy-link");

  var parsed = vornKeyList.fromHash(window.location.hash);
  var list = [];
  if (parsed.error) {
    line.textContent = "The link's key list is not used: " + parsed.error + ".";
    line.classList.add("failed");
  } else {
    list = parsed.keys;
  }
  var next = 0; // the list's next key
  var noted = []; // { frame, symbol } since the last start, in frame order
  var frames = 0;

  function note(frame, symbol) {
    if (noted.length > 0 && noted[noted.length - 1].frame === frame) noted[noted.length - 1].symbol = symbol;
    else noted.push({ frame: frame, symbol: symbol });
  }

  // After frame N (0: before the first): the list's key of frame N + 1, if any.
  Module.onFrame = function (n) {
    frames = n;
    if (n === 0) {
      next = 0;
      noted = [];
    }
    while (next < list.length && list[next].frame <= n) next++;
    if (next < list.length && list[next].frame === n + 1) {
      note(n + 1, list[next].symbol);
      // Into the queue the next frame's key poll reads, by its SDL symbol, as the recorder does.
      Module._VORNPushKey(list[next].symbol);
      next++;
    }
  };

  // The keys a person presses, where the program takes them (web/page.js, platform/browser.js).
  window.addEventListener("keydown", function (event) {
    if (event.repeat || !Module.takesKey || !Module.takesKey(event)) return;
    var symbol = vornKeyList.symbolOf(event.keyCode);
    if (symbol) note(frames + 1, symbol);
  }, true);
  var keys = document.getElementById("keys");
  if (keys) {
    keys.addEventListener("click", function (event) {
      var button = event.target.closest ? event.target.closest("button[data-key]") : null;
      if (!button || !Module.loopRunning || !Module.loopRunning()) return;
      var symbol = vornKeyList.symbolOf(parseInt(button.getAttribute("data-key"), 10));
      if (symbol) note(frames + 1, symbol);
    }, true);
  }

  function link() {
    return vornKeyList.link(window.location.href, noted);
  }
  copy.addEventListener("click", function () {
    var text = link();
    line.classList.remove("failed");
    // Shown as well: a browser may refuse the clipboard, and the person can copy it from here.
    line.textContent = text;
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(function () {
        line.textContent = "copied: " + text;
      }, function () {});
    }
  });

  // The link's own list, for a video of the run it replays (web/video.js).
  window.vornReplay.list = function () { return list.slice(); };
  window.vornReplay.keys = function () { return noted.slice(); };
  window.vornReplay.link = link;
}
