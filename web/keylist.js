// A key list, written the one way vorn4019-record's --keys and the picture run's
// VORN_PICTURE_KEYS take it (platform/keylist.h): FRAME:KEY items parted by a comma or by spaces
// (a run of spaces is one; an empty item between commas, or a comma at the end, is refused; the
// character right after a colon belongs to the key, so "25:," presses the comma), each key
// acting in its frame (frames counted from 1), one key per frame, as the keyboard gives. A KEY
// is one character other than a space and an upper-case letter (its own code, as SDL 1.2's
// symbols are the lower-case characters), a name (esc or escape, space, return, backspace,
// shift, capslock), or a key code of two or more digits from 01 to 322 (the SDL key symbol; the
// keyboard keeps its low byte, so 27 and 283 both act as ESC). A page has no window to close:
// "quit" names no key here. A link carries the list in its fragment,
// "#keys=50:1,120:space,300:6".
//
//   vornKeyList.parse("50:1,120:space")  { keys: [{ frame: 50, symbol: 49 }, ...] } in frame
//                                        order, or { error: "'50:x' names no key ..." }
//   vornKeyList.format(keys)             "50:1,120:space": in the recorder's own names (any
//                                        other key as its code), so that vorn4019-record --keys
//                                        reads it as well
//   vornKeyList.fromHash("#keys=...")    parse of a fragment's list; { keys: [] } without one
//   vornKeyList.link(href, keys)         HREF with its fragment set to the list
//   vornKeyList.symbolOf(keyCode)        the SDL symbol a browser key code presses, or 0
"use strict";
var vornKeyList = (function () {
  var MAX_FRAME = 999999;
  var MAX_SYMBOL = 322;
  var NAMES = { esc: 27, escape: 27, space: 32, return: 13, backspace: 8, shift: 304, capslock: 301 };
  var SHOWN = { 27: "esc", 32: "space", 113: "q", 119: "w", 101: "e" };

  // A whole number of decimal digits from 1 to MAX, or 0.
  function number(text, max) {
    if (!/^[0-9]+$/.test(text)) return 0;
    var value = parseInt(text, 10);
    return value >= 1 && value <= max ? value : 0;
  }

  function symbolOfName(key) {
    if (Object.prototype.hasOwnProperty.call(NAMES, key)) return NAMES[key];
    // One character, its own code: a digit, a lower-case letter, a mark.
    if (key.length === 1) return /^[!-@\[-~]$/.test(key) ? key.charCodeAt(0) : 0;
    return number(key, MAX_SYMBOL);
  }

  // The items of TEXT, or null for an empty item between commas or a comma at the end. The
  // character right after a colon is the key's, whatever it is.
  function split(text) {
    var items = [];
    var at = 0;
    while (at < text.length && /\s/.test(text[at])) at++;
    while (at < text.length) {
      var start = at;
      while (at < text.length && text[at] !== ":" && text[at] !== "," && !/\s/.test(text[at])) at++;
      if (at < text.length && text[at] === ":") {
        at++;
        if (at < text.length && !/\s/.test(text[at])) at++;
        while (at < text.length && text[at] !== "," && !/\s/.test(text[at])) at++;
      }
      var item = text.substring(start, at);
      if (item === "") return null;
      items.push(item);
      var comma = false;
      while (at < text.length && (text[at] === "," || /\s/.test(text[at]))) {
        if (text[at] === ",") {
          if (comma) return null;
          comma = true;
        }
        at++;
      }
      if (comma && at === text.length) return null;
    }
    return items;
  }

  function parse(text) {
    var items = split(String(text));
    if (items === null) return { error: "an empty item between commas, or a comma at the end" };
    if (items.length === 0) return { error: "the key list is empty" };
    var keys = [];
    for (var i = 0; i < items.length; i++) {
      var item = items[i];
      var colon = item.indexOf(":");
      if (colon < 0) return { error: "'" + item + "' is not FRAME:KEY" };
      var frame = number(item.substring(0, colon), MAX_FRAME);
      if (frame === 0) return { error: "'" + item + "' needs a frame from 1 to " + MAX_FRAME };
      var symbol = symbolOfName(item.substring(colon + 1));
      if (symbol === 0) {
        return { error: "'" + item + "' names no key (one character, esc, space, return, backspace, shift, " +
                 "capslock, or a key code 01 to " + MAX_SYMBOL + ")" };
      }
      keys.push({ frame: frame, symbol: symbol });
    }
    keys.sort(function (a, b) { return a.frame - b.frame; });
    for (var k = 1; k < keys.length; k++) {
      if (keys[k].frame === keys[k - 1].frame) {
        return { error: "frame " + keys[k].frame + " has two keys; the keyboard gives one key per frame" };
      }
    }
    return { keys: keys };
  }

  function nameOf(symbol) {
    if (SHOWN[symbol]) return SHOWN[symbol];
    if (symbol >= 48 && symbol <= 57) return String.fromCharCode(symbol);
    // A code of one digit would read as that digit's key.
    return symbol < 10 ? "0" + symbol : String(symbol);
  }

  function format(keys) {
    return keys.map(function (key) { return key.frame + ":" + nameOf(key.symbol); }).join(",");
  }

  function fromHash(hash) {
    var match = /(?:^#|&)keys=([^&]*)/.exec(hash || "");
    if (!match) return { keys: [] };
    var text;
    try {
      text = decodeURIComponent(match[1].replace(/\+/g, " "));
    } catch (error) {
      return { error: "the key list is not readable text" };
    }
    return parse(text);
  }

  function link(href, keys) {
    var base = String(href).split("#")[0];
    return keys.length > 0 ? base + "#keys=" + format(keys) : base;
  }

  // The browser's key codes of the keys a page passes on: ESC, space, the digits, the letters
  // (whose SDL symbols are their lower-case characters), and those a page may add (web/page.js'
  // extraKeys): Enter, Backspace, the comma and the period.
  var EXTRA = { 13: 13, 8: 8, 188: 44, 190: 46 };
  function symbolOf(keyCode) {
    if (keyCode === 27 || keyCode === 32 || (keyCode >= 48 && keyCode <= 57)) return keyCode;
    if (keyCode >= 65 && keyCode <= 90) return keyCode + 32;
    return EXTRA[keyCode] || 0;
  }

  return { parse: parse, format: format, fromHash: fromHash, link: link, symbolOf: symbolOf };
})();
