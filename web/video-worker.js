// The page's video maker, in a Worker of its own so that the intro on the page keeps its
// pictures and its sound while a video is made: runs the offline renderer's frames (the module
// vorn4019-video.js, built from tools/record/page.cpp: the demo's own frames on virtual time)
// as fast as they compute, encodes their pictures and sound with the browser's WebCodecs and
// muxes them into a WebM (VP9 and Opus) or an MP4 (H.264 and AAC) file in memory.
//
// Bundled with its muxer into the page's folder at build time (web/build.mjs); nothing is
// fetched from another host.
//
// Messages in, once: { frames, keys: [{ frame, symbol }], scale, format: { mime, video, audio } }
// with the WebCodecs codec strings of the container's video and sound (web/video.js chooses);
// for the tests also keep: { sound: true, pictures: [i, ...] }, which has the answer hold the
// sound and those pictures (0-based) as they went to the encoders.
// Messages out: { type: "progress", frame, frames } now and then; at the end { type: "done",
// bytes (an ArrayBuffer), mime, pictures, seconds } or { type: "failed", reason }. The page
// cancels by ending the Worker: nothing of the run is left then, encoders included.
//
// The pictures and sound are those vorn4019-record hands ffmpeg: a picture for every period of
// the video that starts before the end of the frame it shows (25 or 50 per second, 50 when the
// key list presses 6), the sound cut where the last picture ends.
import { BufferTarget, EncodedAudioPacketSource, EncodedPacket, EncodedVideoPacketSource, Mp4OutputFormat, Output,
  WebMOutputFormat } from 'mediabunny';

const FREQUENCY = 44100;

// Each container with the muxer's names for its codecs.
const CONTAINERS = {
  'video/webm': { track: 'vp9', sound: 'opus', make: () => new WebMOutputFormat() },
  'video/mp4': { track: 'avc', sound: 'aac', make: () => new Mp4OutputFormat({ fastStart: 'in-memory' }) },
};

// The browser's SDL in the module reaches for a page's document and window; a Worker has
// neither. It needs only what it registers listeners on and a canvas to draw into, which an
// OffscreenCanvas is; what it draws there is never shown.
function pretendPage() {
  const nothing = () => {};
  self.window = self;
  self.document = { addEventListener: nothing, removeEventListener: nothing,
    createElement: () => new OffscreenCanvas(1, 1) };
  const canvas = new OffscreenCanvas(256, 256);
  canvas.style = undefined;
  return canvas;
}

// The module's file is fetched and compiled here, so a failure says which file and why.
async function startModule(onSound) {
  const wasm = 'vorn4019-video.wasm';
  const response = await fetch(wasm).catch((error) => {
    throw new Error(`${wasm} could not be fetched (${error.message})`);
  });
  if (!response.ok) throw new Error(`${wasm} could not be fetched (HTTP ${response.status})`);
  const compiled = await WebAssembly.compile(await response.arrayBuffer()).catch(() => {
    throw new Error(`${wasm} is damaged or incomplete`);
  });
  const canvas = pretendPage();
  try {
    self.importScripts('vorn4019-video.js');
  } catch (error) {
    throw new Error('vorn4019-video.js could not be fetched');
  }
  const printed = [];
  const module = await self.VornVideo({
    canvas,
    doNotCaptureKeyboard: true,
    print: (text) => console.log(text),
    printErr: (text) => { printed.push(text); console.error(text); },
    onVideoSound: onSound,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
      return {};
    },
  });
  return { module, printed };
}

// The encoders' settings. The pictures are pixel art: told they are text, the video encoder
// keeps the pixels' edges (its screen-content tools), at 2 Mbit/s 46 dB for the worst picture of
// the intro's first 10 s and 1 MB; without the hint even 6 Mbit/s gave 39 dB and 4.7 MB.
function videoConfig(format, side, rate) {
  return { codec: format.video, width: side, height: side, framerate: rate, bitrate: 2_000_000, contentHint: 'text',
    latencyMode: 'quality' };
}
function audioConfig(format) {
  return { codec: format.audio, sampleRate: FREQUENCY, numberOfChannels: 1, bitrate: 128_000 };
}

async function make({ frames, keys, format, scale, keep = {} }) {
  const container = CONTAINERS[format.mime];
  if (!container) throw new Error(`no muxer for ${format.mime}`);
  if (typeof VideoEncoder === 'undefined' || typeof AudioEncoder === 'undefined')
    throw new Error('this browser has no WebCodecs encoders');
  const side = 256 * scale;
  // The demo at 50 frames per second makes a video at 50 (the keyboard keeps a code's low byte).
  const rate = keys.some((k) => (k.symbol & 0xff) === 54) ? 50 : 25;
  const period = 1000000 / rate;
  const valuesPerPicture = FREQUENCY / rate;
  for (const [config, Encoder] of [[videoConfig(format, side, rate), VideoEncoder], [audioConfig(format), AudioEncoder]]) {
    const support = await Encoder.isConfigSupported(config);
    if (!support.supported) throw new Error(`this browser cannot encode ${config.codec}`);
  }

  const output = new Output({ format: container.make(), target: new BufferTarget() });
  const videoTrack = new EncodedVideoPacketSource(container.track);
  const audioTrack = new EncodedAudioPacketSource(container.sound);
  output.addVideoTrack(videoTrack, { frameRate: rate });
  output.addAudioTrack(audioTrack);
  await output.start();

  let failure = null;
  let wake = null; // ends a wait for the encoder, which a failed encoder would never end
  const fail = (error) => {
    failure = failure || error;
    if (wake) wake();
  };
  // The muxer takes the packets in the order the encoders give them.
  let muxed = Promise.resolve();
  const mux = (track, chunk, meta) => {
    const packet = EncodedPacket.fromEncodedChunk(chunk);
    muxed = muxed.then(() => track.add(packet, meta)).catch(fail);
  };
  const videoEncoder = new VideoEncoder({ output: (chunk, meta) => mux(videoTrack, chunk, meta), error: fail });
  videoEncoder.configure(videoConfig(format, side, rate));
  const audioEncoder = new AudioEncoder({ output: (chunk, meta) => mux(audioTrack, chunk, meta), error: fail });
  audioEncoder.configure(audioConfig(format));

  const kept = { sound: keep.sound ? [] : null, pictures: {} };
  // The sound as the device serves it, sent to the encoder as far as the pictures reach.
  let sound = new Int16Array(0);
  let soundSent = 0; // values
  const { module, printed } = await startModule((bytes) => {
    const values = new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length >> 1);
    const grown = new Int16Array(sound.length + values.length);
    grown.set(sound);
    grown.set(values, sound.length);
    sound = grown;
  });
  const sendSound = (pictures) => {
    const allowed = pictures * valuesPerPicture;
    const end = Math.min(allowed, soundSent + sound.length);
    if (end <= soundSent) return;
    const count = end - soundSent;
    const data = new AudioData({ format: 's16', sampleRate: FREQUENCY, numberOfFrames: count, numberOfChannels: 1,
      timestamp: Math.round((soundSent * 1000000) / FREQUENCY), data: sound.slice(0, count) });
    audioEncoder.encode(data);
    data.close();
    if (kept.sound) kept.sound.push(sound.slice(0, count));
    sound = sound.slice(count);
    soundSent = end;
  };

  if (!module._VORNVideoStart(scale)) throw new Error(printed.join(' ') || 'the scene could not be set up');
  const symbols = new Map(keys.map((k) => [k.frame, k.symbol]));
  let pictures = 0;
  let lastReport = 0;
  for (let f = 1; f <= frames; f++) {
    const ran = module._VORNVideoFrame(symbols.get(f) || 0);
    if (ran === 0) throw new Error(printed.join(' ') || `frame ${f} could not run`);
    const due = module._VORNVideoPictures(rate);
    const at = module._VORNVideoPicture();
    while (pictures < due) {
      const bytes = module.HEAPU8.subarray(at, at + side * side * 4);
      if (keep.pictures && keep.pictures.includes(pictures)) kept.pictures[pictures] = bytes.slice();
      const picture = new VideoFrame(bytes, {
        format: 'BGRX', codedWidth: side, codedHeight: side, timestamp: pictures * period, duration: period });
      // A key picture every two seconds, so a player can seek.
      videoEncoder.encode(picture, { keyFrame: pictures % (2 * rate) === 0 });
      picture.close();
      pictures++;
    }
    sendSound(pictures);
    if (failure) throw failure;
    // The encoders work behind the frames; the frames wait for them when they fall behind, so
    // memory stays bounded.
    while (videoEncoder.encodeQueueSize > 8 && !failure) {
      await new Promise((resolve) => {
        wake = resolve;
        videoEncoder.addEventListener('dequeue', resolve, { once: true });
      });
    }
    if (failure) throw failure;
    const now = performance.now();
    if (now - lastReport > 100 || f === frames || ran === 2) {
      lastReport = now;
      self.postMessage({ type: 'progress', frame: f, frames });
    }
    if (ran === 2) break;
  }
  await videoEncoder.flush();
  await audioEncoder.flush();
  await muxed;
  if (failure) throw failure;
  await output.finalize();
  return { bytes: output.target.buffer, mime: format.mime, pictures, seconds: pictures / rate, kept };
}

self.onmessage = (event) => {
  make(event.data).then(
    (result) => self.postMessage({ type: 'done', ...result }, [result.bytes]),
    (error) => self.postMessage({ type: 'failed', reason: error && error.message ? error.message : String(error) }),
  );
};
