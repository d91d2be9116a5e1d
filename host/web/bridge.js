// Appended to quarn.js (inside the module): the browser's storage for the
// data folder, and the fonts the stand-in opens.

// The data folder lives in the browser's storage (IndexedDB) across
// reloads: read once at start, written back after every save.
Module['mountData'] = function (folder) {
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  return new Promise(function (resolve, reject) {
    FS.syncfs(true, function (err) {
      if (err) reject(err); else resolve();
    });
  });
};

// One copy to the storage at a time; a save meanwhile is copied after it.
var persistRunning = false, persistAgain = false, persistWaiters = [];
Module['persist'] = function () {
  return new Promise(function (resolve) {
    persistWaiters.push(resolve);
    if (persistRunning) { persistAgain = true; return; }
    persistRunning = true;
    (function run() {
      var waiting = persistWaiters;
      persistWaiters = [];
      FS.syncfs(false, function (err) {
        if (err) Module['printErr']('quarn: the settings could not be kept: ' + err);
        waiting.forEach(function (w) { w(); });
        if (persistAgain) { persistAgain = false; run(); return; }
        persistRunning = false;
      });
    })();
  });
};

// For a page that is going away: syncfs first reads what the storage holds,
// and a page being unloaded gets no later turn to write. This starts the
// write at once, in this turn of the event loop, so that the browser
// finishes it: every file and folder of the data folder is written over.
Module['persistNow'] = function (folder) {
  var mount = FS.lookupPath(folder).node.mount;
  var db = IDBFS.dbs[mount.mountpoint];
  if (!db) return false;  // never opened: nothing was read, nothing to keep
  var written = false;
  IDBFS.getLocalSet(mount, function (err, local) {
    if (err) return;
    var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    Object.keys(local.entries).sort().forEach(function (path) {
      IDBFS.loadLocalEntry(path, function (err, entry) {
        if (!err) store.put(entry, path);
      });
    });
    if (tx['commit']) tx['commit']();
    written = true;
  });
  return written;
};
