// Runs before the game starts. The game's data folder lives in the browser's IndexedDB: it is
// loaded before main() and written back after every store commit. Only one tab at a time owns
// it; a second tab plays on a copy and says so, so that it cannot overwrite the first one's
// progress.
var Module = typeof Module !== "undefined" ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var folder = "/persist";
  ENV.XDG_DATA_HOME = folder;
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency("store");
  taxiClaimStore(function (owner) {
    Module.storeOwner = owner;
    if (Module.onStoreClaimed) Module.onStoreClaimed(owner);
    FS.syncfs(true, function (error) {
      if (error) console.error("taxi: cannot read the saved progress: " + error);
      removeRunDependency("store");
    });
  });
});

// One flush at a time; commits made meanwhile are written by one more flush after it.
var taxiFlush = { running: false, again: false };
Module.flushStore = function () {
  if (!Module.storeOwner) return;
  if (taxiFlush.running) { taxiFlush.again = true; return; }
  taxiFlush.running = true;
  FS.syncfs(false, function (error) {
    if (error) console.error("taxi: cannot save the progress: " + error);
    taxiFlush.running = false;
    if (taxiFlush.again) { taxiFlush.again = false; Module.flushStore(); }
    else if (Module.onStoreFlushed) Module.onStoreFlushed();
  });
};

// Calls done(true) when this tab owns the store. The Web Locks API holds the lock for as long as
// the tab lives; where it is missing (pages served over plain http to a phone), a lease in
// localStorage renewed every second does the same, taken over only when it has lapsed.
function taxiClaimStore(done) {
  if (typeof navigator !== "undefined" && navigator.locks) {
    navigator.locks.request("citytaxi-store", { ifAvailable: true }, function (lock) {
      done(lock !== null);
      return lock ? new Promise(function () {}) : undefined;
    });
    return;
  }
  var key = "citytaxi-store-owner", me = String(Math.random()), lapse = 3000;
  function lease() { try { return JSON.parse(localStorage.getItem(key)); } catch (e) { return null; } }
  var held = lease();
  if (held && held.id !== me && Date.now() - held.time < lapse) { done(false); return; }
  function renew() { localStorage.setItem(key, JSON.stringify({ id: me, time: Date.now() })); }
  renew();
  setInterval(renew, 1000);
  addEventListener("pagehide", function () {
    var now = lease();
    if (now && now.id === me) localStorage.removeItem(key);
  });
  done(true);
}
