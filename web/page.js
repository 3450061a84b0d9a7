// The page around the game: loading progress, the game's log on the console, full screen and
// sound on the first tap, the phone keyboard for the name field, and the offline cache.
"use strict";
var loading = document.getElementById("loading");
var notice = document.getElementById("notice");
var keyboard = document.getElementById("keyboard");

// Progress of the two big downloads: the wasm (fetched here, so its bytes can be counted) and
// the packed data (counted by the loader, which reports "(done/total)").
var progress = { wasm: [0, 1], data: [0, 1] };
function showProgress() {
  var done = progress.wasm[0] + progress.data[0], total = progress.wasm[1] + progress.data[1];
  var share = Math.min(1, done / Math.max(total, 1));
  loading.querySelector(".fill").style.width = (share * 100).toFixed(1) + "%";
  loading.querySelector(".text").textContent = "Loading… " + Math.round(share * 100) + "%";
}

function fetchCounted(url, slot) {
  return fetch(url).then(function (response) {
    if (!response.ok) throw new Error(url + ": " + response.status);
    var total = Number(response.headers.get("Content-Length")) || 0;
    if (!response.body || !total) return response.arrayBuffer();
    progress[slot][1] = total;
    var reader = response.body.getReader(), parts = [], got = 0;
    function pump() {
      return reader.read().then(function (step) {
        if (step.done) return new Blob(parts).arrayBuffer();
        parts.push(step.value);
        got += step.value.length;
        progress[slot][0] = got;
        showProgress();
        return pump();
      });
    }
    return pump();
  });
}

function say(text) {
  notice.textContent = text;
  notice.style.display = text ? "block" : "none";
}

var firstFrame = null, framesDrawn = 0;
var Module = {
  canvas: document.getElementById("canvas"),
  arguments: [],
  print: function (line) { console.log(line); },
  printErr: function (line) { console.log(line); },
  setStatus: function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
    if (m) { progress.data = [Number(m[1]), Number(m[2])]; showProgress(); }
  },
  instantiateWasm: function (imports, ready) {
    fetchCounted("taxi.wasm", "wasm")
      .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
      .then(function (result) { ready(result.instance, result.module); })
      .catch(function (error) { loading.querySelector(".text").textContent = "Cannot load the game: " + error; });
    return {};
  },
  onStoreClaimed: function (owner) {
    if (!owner) say("The game is open in another tab: progress made here is not saved.");
  },
  postMainLoop: function () {
    framesDrawn++;
    if (firstFrame !== null) return;
    firstFrame = performance.now();
    loading.style.display = "none";
  },
  // The name field asks for the phone's keyboard through a hidden input.
  showKeyboard: function (want) {
    if (want) { keyboard.value = ""; keyboard.focus(); }
    else { keyboard.blur(); Module.canvas.focus(); }
  },
};
// When the first frame was drawn (ms since the page began loading) and how many followed.
window.taxiFirstFrame = function () { return firstFrame; };
window.taxiFramesDrawn = function () { return framesDrawn; };

// Phone keyboards send text as input events rather than key presses; the text goes to the game.
keyboard.addEventListener("input", function () {
  if (keyboard.value && Module.ccall) Module.ccall("taxi_type_text", null, ["string"], [keyboard.value]);
  keyboard.value = "";
});

// Browsers allow full screen and sound only from a tap: the first taps turn both on.
var askedFullscreen = false;
function firstTap() {
  var root = document.documentElement;
  if (!askedFullscreen && root.requestFullscreen && !document.fullscreenElement) {
    askedFullscreen = true;
    root.requestFullscreen({ navigationUI: "hide" }).then(function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(function () {});
    }).catch(function () {});
  }
  var audio = Module.SDL2 && Module.SDL2.audioContext;
  if (audio && audio.state !== "running") audio.resume();
  if (askedFullscreen && audio && audio.state === "running") removeEventListener("pointerup", firstTap, true);
}
addEventListener("pointerup", firstTap, true);

// A hidden page draws no frames, so the game hears of it only when it comes back (and pauses
// then); the sound would play on meanwhile, so it stops at once here.
document.addEventListener("visibilitychange", function () {
  var audio = Module.SDL2 && Module.SDL2.audioContext;
  if (!audio) return;
  if (document.hidden) audio.suspend();
  else audio.resume();
});

if ("serviceWorker" in navigator && window.isSecureContext) {
  navigator.serviceWorker.register("sw.js").catch(function (error) { console.log("taxi: no offline cache: " + error); });
}
