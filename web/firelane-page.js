// The page around the game: the loading bar, the saved data folder kept in IndexedDB, sound started
// by the first touch, and pause/resume with the page's visibility. Loaded before the data package's
// loader and the game's own script, which find `Module` set up here.
'use strict';

var FireLane = (function () {
  const DATA_DIR = '/save';
  const DB_NAME = 'firelane';
  const DB_STORE = 'files';
  // Folders under the data folder that are caches the game rebuilds: not worth the storage.
  const NOT_KEPT = new Set(['sprite-cache']);

  let db = null;
  let known = new Map(); // path under the data folder -> "mtime:size" as last handed to storage
  let storageFailed = false;
  let started = false;

  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingStatus = document.getElementById('loading-status');

  function fs() {
    return Module.FS;
  }

  // --- the data folder in IndexedDB -------------------------------------------------------------
  // Opens the database. `fresh` is called when it did not exist before (a first visit, or storage the
  // browser cleared): there is nothing in it to read, and the browser says so (in the upgrade that
  // creates it) before the new database is committed and the connection opens.
  function openDb(fresh) {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) {
        reject(new Error('IndexedDB is not available'));
        return;
      }
      const request = indexedDB.open(DB_NAME, 1);
      request.onupgradeneeded = (event) => {
        request.result.createObjectStore(DB_STORE);
        if (event.oldVersion === 0 && fresh) fresh();
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('the storage is held by another tab'));
    });
  }

  function readAll(database) {
    return new Promise((resolve, reject) => {
      const tx = database.transaction(DB_STORE, 'readonly');
      const store = tx.objectStore(DB_STORE);
      const keys = store.getAllKeys();
      const values = store.getAll();
      tx.oncomplete = () => resolve({ keys: keys.result, values: values.result });
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
  }

  function deleteDb() {
    return new Promise((resolve) => {
      const request = indexedDB.deleteDatabase(DB_NAME);
      request.onsuccess = request.onerror = request.onblocked = () => resolve();
    });
  }

  function writeFile(relative, bytes) {
    const parts = relative.split('/');
    let dir = DATA_DIR;
    for (let i = 0; i < parts.length - 1; ++i) {
      dir += '/' + parts[i];
      try { fs().mkdir(dir); } catch (e) { /* exists */ }
    }
    fs().writeFile(DATA_DIR + '/' + relative, bytes);
  }

  // The kept files are read from IndexedDB as soon as the page's script runs, beside the downloads of
  // the module and the data package, so that putting them back costs the start almost nothing. A
  // database made on this visit holds nothing: the start goes on as soon as that is known, and what the
  // game writes until the connection is open goes to storage once it is (`connected`).
  function readStore() {
    return new Promise((resolve, reject) => {
      let empty = false;
      openDb(() => {
        empty = true;
        resolve({ keys: [], values: [] });
      }).then((database) => {
        if (empty) {
          connected(database);
        } else {
          db = database;
          readAll(database).then(resolve, reject);
        }
      }, (error) => {
        if (empty) startFresh(error); // the new database could not be made after all
        else reject(error);
      });
    });
  }

  // The connection to a database made on this visit is open. It holds nothing, so every file the game
  // has written since the start goes to it now (none of them reached storage without a connection).
  function connected(database) {
    db = database;
    known = new Map();
    if (started) persistIfChanged();
  }

  // Storage that cannot be read or made is dropped and made again, empty; without it the game plays
  // on, and what it saves lasts as long as the page.
  async function startFresh(reason) {
    console.warn('firelane: the browser store cannot be read (' + reason + '); starting fresh');
    if (db) { db.close(); db = null; }
    await deleteDb();
    try {
      connected(await openDb(null));
    } catch (again) {
      db = null;
      console.warn('firelane: no browser storage (' + again + '); progress lasts until the page closes');
    }
  }
  const stored = readStore();
  stored.catch(() => {}); // looked at by restore()

  // The first screen's pictures, rasterised by the game when the site was built (scripts/build-web),
  // go into the data folder's sprite cache, where the game looks before it
  // rasterises a picture itself. That folder is never kept, so nothing of an earlier visit is there.
  const SHIPPED_SPRITES = '/sprites';
  function placeShippedSprites() {
    let names;
    try { names = fs().readdir(SHIPPED_SPRITES); } catch (e) { return; }
    const cache = DATA_DIR + '/sprite-cache';
    try { fs().mkdir(cache); } catch (e) { /* exists */ }
    for (const name of names) {
      if (name === '.' || name === '..') continue;
      try { fs().rename(SHIPPED_SPRITES + '/' + name, cache + '/' + name); } catch (e) { /* left out */ }
    }
  }

  // Puts the kept files back into the data folder before the game starts. A store that cannot be
  // read is dropped and the game starts fresh, as it does with a damaged save file on the desktop.
  async function restore() {
    try { fs().mkdir(DATA_DIR); } catch (e) { /* exists */ }
    try {
      const { keys, values } = await stored;
      let restored = 0;
      for (let i = 0; i < keys.length; ++i) {
        const key = keys[i];
        const value = values[i];
        const ok = typeof key === 'string' && value && value.contents instanceof Uint8Array &&
          !key.split('/').some((part) => part === '' || part === '.' || part === '..');
        if (!ok) {
          console.warn('firelane: skipping a damaged entry of the browser store');
          continue;
        }
        writeFile(key, value.contents);
        ++restored;
      }
      console.log('firelane: restored ' + restored + ' saved file(s)');
    } catch (e) {
      await startFresh(e);
    }
    known = scan();
  }

  function scan() {
    const found = new Map();
    const walk = (dir, prefix) => {
      let names;
      try { names = fs().readdir(dir); } catch (e) { return; }
      for (const name of names) {
        if (name === '.' || name === '..' || (prefix === '' && NOT_KEPT.has(name))) continue;
        const path = dir + '/' + name;
        const stat = fs().stat(path);
        if (fs().isDir(stat.mode)) {
          walk(path, prefix + name + '/');
        } else if (fs().isFile(stat.mode)) {
          found.set(prefix + name, stat.mtime.getTime() + ':' + stat.size);
        }
      }
    };
    walk(DATA_DIR, '');
    return found;
  }

  // Hands every file of the data folder that changed since the last call to IndexedDB, in one
  // transaction issued now (within the frame that made the change).
  function store(now, force) {
    if (!db) return;
    const changed = [];
    for (const [path, stamp] of now) {
      if (force || known.get(path) !== stamp) changed.push(path);
    }
    const removed = [...known.keys()].filter((path) => !now.has(path));
    if (changed.length === 0 && removed.length === 0) return;
    let tx;
    try {
      tx = db.transaction(DB_STORE, 'readwrite', { durability: 'strict' });
      const os = tx.objectStore(DB_STORE);
      for (const path of changed) {
        os.put({ contents: fs().readFile(DATA_DIR + '/' + path) }, path);
      }
      for (const path of removed) os.delete(path);
      tx.onerror = tx.onabort = () => {
        if (!storageFailed) {
          storageFailed = true;
          console.warn('firelane: saving to the browser store failed (' + tx.error + ')');
        }
        known = new Map(); // everything is written again with the next change
      };
      if (tx.commit) tx.commit();
    } catch (e) {
      console.warn('firelane: saving to the browser store failed (' + e + ')');
      return;
    }
    known = now;
  }

  function persistIfChanged() {
    store(scan(), false);
  }

  // After every frame the game ran: count it, keep its times (the last 600), and hand what it wrote
  // to storage.
  function afterFrame(logicMs, drawMs) {
    ++FireLane.frames;
    const times = FireLane.frameTimes;
    times.push([logicMs, drawMs]);
    if (times.length > 600) times.splice(0, times.length - 600);
    persistIfChanged();
  }

  function persist() {
    if (started) store(scan(), false);
  }

  // --- loading bar, start-up, failure --------------------------------------------------------------
  function setProgress(fraction, text) {
    const percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    loadingFill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
    if (text) loadingStatus.textContent = text;
  }

  function firstFrame() {
    started = true;
    if (window.firelaneCompileWorker) firelaneCompileWorker.terminate();
    FireLane.firstFrameMs = performance.now();
    performance.mark('firelane:first-frame');
    setProgress(1, 'Ready');
    loading.classList.add('done');
    // Registered after SDL's own listener, so the game sees the page hidden before it runs a frame.
    document.addEventListener('visibilitychange', () => {
      Module._firelane_visibility_changed();
      persist();
    });
    window.addEventListener('pagehide', persist);
  }

  function fail(message) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    loadingStatus.textContent = 'Fire Lane cannot start: ' + message;
    console.error('firelane: ' + message);
  }

  // Browsers start sound only after a touch or a key: every such gesture resumes SDL's audio
  // context if it is waiting.
  function resumeAudio() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  for (const type of ['touchstart', 'touchend', 'pointerdown', 'keydown']) {
    document.addEventListener(type, resumeAudio, { capture: true, passive: true });
  }
  // No long-press menu or pinch-zoom over the game.
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  return {
    firstFrameMs: null,
    frames: 0,
    frameTimes: [], // [logic ms, drawing ms] of recent frames
    restore,
    placeShippedSprites,
    afterFrame,
    persistIfChanged,
    persist,
    firstFrame,
    fail,
    setProgress,
    // The snapshot `firelane sim` prints, parsed (with every object when `withObjects`).
    snapshot(withObjects) {
      return JSON.parse(Module.UTF8ToString(Module._firelane_snapshot(withObjects ? 1 : 0)));
    },
    // `frames` logic frames run at once and timed as one batch (benchmarks): {"timed_frames": {...}}.
    timeFrames(frames) {
      return JSON.parse(Module.UTF8ToString(Module._firelane_time_frames(frames)));
    },
    // Opens a URI as the game's links do (a new tab).
    openUri(uri) {
      Module.ccall('firelane_open_uri', null, ['string'], [uri]);
    },
    // A thing's place on the game's screen in design pixels (1080 x 1920, origin bottom left).
    screenPoint(query) {
      const text = Module.UTF8ToString(Module.ccall('firelane_screen_point', 'number', ['string'], [query]));
      return JSON.parse(text);
    },
  };
})();

// The one function the page offers its scripts: the game's snapshot as `firelane sim` prints it.
window.firelaneSnapshot = (withObjects) => FireLane.snapshot(withObjects);

// The module, compiled by the worker that web/firelane-start.js started from the head, or here on
// the page where that could not be done.
const firelaneWasm = (window.firelaneModule || Promise.reject(new Error('no worker'))).catch((e) => {
  if (window.firelaneModule) console.warn('firelane: compiling the module on the page (' + e + ')');
  return firelaneCompile('firelane.wasm');
});

var Module = {
  canvas: document.getElementById('canvas'),
  // The game's runtime instantiates the module compiled above with its imports.
  instantiateWasm(imports, receiveInstance) {
    firelaneWasm
      .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module)))
      .catch((e) => FireLane.fail('the game\'s module cannot be loaded: ' + e));
    return {};
  },
  // Runs once the module is instantiated and the data package is in (the loading bar has done its
  // work: without setStatus the runtime starts at once instead of a timer later).
  preRun: [function () {
    delete Module.setStatus;
    FireLane.setProgress(1, 'Starting…');
    performance.mark('firelane:restore');
    Module.addRunDependency('firelane-save');
    FireLane.restore().finally(() => {
      performance.mark('firelane:restored');
      Module.removeRunDependency('firelane-save');
    });
  }],
  // Runs when the module, the data package and the kept files are all in, just before `main`.
  onRuntimeInitialized: () => FireLane.placeShippedSprites(),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  setStatus(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) FireLane.setProgress(Number(m[1]) / Number(m[2]), 'Loading…');
    else if (text) FireLane.setProgress(0.95, 'Starting…');
  },
  onAbort: (what) => FireLane.fail(String(what)),
};
