// "save video": a video of the program's run made in the page, from the same frames and sound
// as vorn4019-record's on virtual time (video-worker.js runs them in a Worker, with the
// recorder's frame loop built for the browser, and encodes them with the browser's WebCodecs),
// at the recorder's default scale of 2 (512 x 512), faster than it plays. The intro on the
// page keeps playing meanwhile, its pictures and its sound untouched: the work is the Worker's.
//
//   <p><label>frames <input id="video-frames" type="number" min="1" max="15000" value="250"></label>
//   <select id="video-format"></select> <button type="button" id="video-save" disabled>save video</button>
//   <progress id="video-progress" max="1" value="0" hidden></progress>
//   <button type="button" id="video-cancel" hidden>cancel</button></p> <p id="video-line"></p>
//   <script src="video.js"></script>
//   <script>vornVideo({ name: "vorn4019", keys: function () { return []; } });</script>
//
// The controls: the length in frames (25 a second), the format (WebM: VP9 and Opus; MP4: H.264
// and AAC, offered only where this browser has both encoders), "save video", a progress bar
// with "cancel", and one line. KEYS gives the key list the video presses ({ frame, symbol }, as
// web/keylist.js parses). The finished file is downloaded as NAME.webm or NAME.mp4. Cancel ends
// the Worker at once: no encoder runs on, nothing is downloaded. Where the browser has no
// WebCodecs encoders the line says so and the page goes on.
//
// For the tests: vornVideo.state() is "idle", "making", "done", "cancelled", "failed" or
// "unavailable"; vornVideo.made() the last finished video's { pictures, seconds, bytes }.
"use strict";
function vornVideo(options) {
  var FORMATS = {
    webm: { label: "WebM (VP9, Opus)", mime: "video/webm", video: "vp09.00.10.08", videoName: "VP9", audio: "opus",
      audioName: "Opus" },
    mp4: { label: "MP4 (H.264, AAC)", mime: "video/mp4", video: "avc1.640028", videoName: "H.264",
      audio: "mp4a.40.2", audioName: "AAC" },
  };
  var SCALE = 2;
  // The file is made in memory: 10 minutes of the intro, some 60 MB, at the most.
  var MAX_FRAMES = 15000;
  var input = document.getElementById("video-frames");
  var select = document.getElementById("video-format");
  var save = document.getElementById("video-save");
  var bar = document.getElementById("video-progress");
  var cancel = document.getElementById("video-cancel");
  var line = document.getElementById("video-line");
  var state = "idle";
  var worker = null;
  var made = null;

  function say(text, failed) {
    line.textContent = text;
    line.classList.toggle("failed", !!failed);
  }
  function busy(on) {
    save.hidden = on;
    input.disabled = on;
    select.disabled = on;
    bar.hidden = !on;
    cancel.hidden = !on;
  }

  function unavailable(why) {
    state = "unavailable";
    save.disabled = true;
    input.disabled = true;
    select.disabled = true;
    say("save video: " + why);
  }

  // Which of a format's encoders this browser lacks: its codec names, none when it has both.
  function lacking(format) {
    var side = 256 * SCALE;
    var asks = [
      { name: format.videoName, ask: VideoEncoder.isConfigSupported({ codec: format.video, width: side, height: side,
        framerate: 25 }) },
      { name: format.audioName, ask: AudioEncoder.isConfigSupported({ codec: format.audio, sampleRate: 44100,
        numberOfChannels: 1 }) },
    ];
    return Promise.all(asks.map(function (a) {
      return a.ask.then(function (answer) { return answer.supported ? null : a.name; }, function () { return a.name; });
    })).then(function (names) { return names.filter(function (name) { return name; }); });
  }
  // What the browser can encode is asked once the page has loaded and the browser is idle: the
  // question starts the browser's media service, work that the intro's start need not wait for.
  function probe() {
    if (typeof VideoEncoder === "undefined" || typeof AudioEncoder === "undefined" || typeof Worker === "undefined") {
      unavailable("this browser has no video encoders (WebCodecs); the intro plays on");
    } else {
      var names = Object.keys(FORMATS);
      Promise.all(names.map(function (name) { return lacking(FORMATS[name]); })).then(function (answers) {
        var missing = [];
        names.forEach(function (name, i) {
          if (answers[i].length > 0) {
            missing.push(name.toUpperCase() + " (no " + answers[i].join(" or ") + " encoder here)");
            return;
          }
          var option = document.createElement("option");
          option.value = name;
          option.textContent = FORMATS[name].label;
          select.appendChild(option);
        });
        if (select.options.length === 0) {
          unavailable("this browser cannot make " + missing.join(" or ") + "; the intro plays on");
          return;
        }
        save.disabled = false;
        if (missing.length > 0) say("not offered: " + missing.join(", "));
      });
    }
  }
  save.disabled = true;
  var idle = function () {
    if (window.requestIdleCallback) window.requestIdleCallback(probe, { timeout: 2000 });
    else setTimeout(probe, 0);
  };
  if (document.readyState === "complete") idle();
  else window.addEventListener("load", idle, { once: true });

  function stop() {
    if (worker) worker.terminate();
    worker = null;
    busy(false);
  }

  function download(bytes, format) {
    var url = URL.createObjectURL(new Blob([bytes], { type: format.mime }));
    var link = document.createElement("a");
    link.href = url;
    link.download = options.name + "." + select.value;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The browser has taken the file once the click's task is over.
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  save.addEventListener("click", function () {
    var frames = parseInt(input.value, 10);
    if (!(frames >= 1 && frames <= MAX_FRAMES)) {
      say("save video: the length is a whole number of frames from 1 to " + MAX_FRAMES, true);
      return;
    }
    var format = FORMATS[select.value];
    var keys = options.keys().filter(function (key) { return key.frame <= frames; });
    state = "making";
    made = null;
    busy(true);
    bar.value = 0;
    say("making the video: frame 0 of " + frames);
    var started = performance.now();
    worker = new Worker("video-worker.js");
    worker.onmessage = function (event) {
      var message = event.data;
      if (message.type === "progress") {
        bar.value = message.frame / message.frames;
        say("making the video: frame " + message.frame + " of " + message.frames);
      } else if (message.type === "done") {
        stop();
        state = "done";
        var seconds = (performance.now() - started) / 1000;
        made = { pictures: message.pictures, seconds: message.seconds, bytes: message.bytes.byteLength,
          framesPerSecond: frames / seconds };
        download(message.bytes, format);
        say("saved " + options.name + "." + select.value + ": " + message.seconds.toFixed(1) + " s, " +
            Math.round(message.bytes.byteLength / 1024) + " KB, made in " + seconds.toFixed(1) + " s");
      } else if (message.type === "failed") {
        stop();
        state = "failed";
        say("the video could not be made: " + message.reason, true);
      }
    };
    worker.onerror = function (event) {
      event.preventDefault();
      stop();
      state = "failed";
      // A script that cannot be fetched gives an event without a message.
      say("the video could not be made: " + (event.message || "video-worker.js could not be loaded"), true);
    };
    worker.postMessage({ frames: frames, keys: keys, scale: SCALE, format: format });
  });

  cancel.addEventListener("click", function () {
    if (state !== "making") return;
    stop();
    state = "cancelled";
    say("cancelled: nothing was saved");
  });

  window.vornVideo.state = function () { return state; };
  window.vornVideo.made = function () { return made; };
}
