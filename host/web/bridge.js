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
  }).then(function () { return takeJournal(folder); });
};

// One copy to the storage at a time; a save meanwhile is copied after it.
// Resolves with the error, if any.
var persistRunning = false, persistAgain = false, persistWaiters = [];
Module['persist'] = function () {
  return new Promise(function (resolve) {
    persistWaiters.push(resolve);
    if (persistRunning) { persistAgain = true; return; }
    persistRunning = true;
    (function run() {
      var waiting = persistWaiters;
      persistWaiters = [];
      FS.syncfs(false, function (e) {
        if (e) err('quarn: the settings could not be kept: ' + e);
        waiting.forEach(function (w) { w(e); });
        if (persistAgain) { persistAgain = false; run(); return; }
        persistRunning = false;
      });
    })();
  });
};

// For a page that is going away: syncfs first reads what the storage holds,
// and a page being unloaded gets no later turn to write. So the files are
// written to IndexedDB at once, in this turn of the event loop; and, since
// the browser may still drop that write when it tears the page down under
// load, also into localStorage, whose writes are kept. The next start
// takes from there whatever is newer than what IndexedDB gave, and writes
// it to IndexedDB.
function journalKey(folder) {
  return 'quarn-unsaved:' + folder;
}

function localFiles(mount) {
  var files = [];
  IDBFS.getLocalSet(mount, function (err, local) {
    if (err) return;
    Object.keys(local.entries).sort().forEach(function (path) {
      IDBFS.loadLocalEntry(path, function (err, entry) {
        if (!err) files.push([path, entry]);
      });
    });
  });
  return files;
}

Module['persistNow'] = function (folder) {
  var mount = FS.lookupPath(folder).node.mount;
  var files = localFiles(mount);
  var db = IDBFS.dbs[mount.mountpoint];
  try {
    if (db) {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      files.forEach(function (f) { store.put(f[1], f[0]); });
      if (tx['commit']) tx['commit']();
    }
  } catch (e) {
    // The note below is kept all the same.
  }
  try {
    var journal = files.map(function (f) {
      var e = f[1], text = '';
      if (e['contents']) {
        for (var i = 0; i < e['contents'].length; ++i) text += String.fromCharCode(e['contents'][i]);
      }
      return { 'path': f[0], 'mode': e['mode'], 'time': e['timestamp'].getTime(),
               'data': e['contents'] ? btoa(text) : null };
    });
    localStorage.setItem(journalKey(folder), JSON.stringify(journal));
  } catch (e) {
    // No localStorage (or full): IndexedDB's write is all there is.
  }
};

// What a page that went away left in localStorage, where it is newer than
// what IndexedDB holds; then written to IndexedDB, and the note dropped.
function takeJournal(folder) {
  var text = null;
  try {
    text = localStorage.getItem(journalKey(folder));
  } catch (e) {
    return Promise.resolve();
  }
  if (!text) return Promise.resolve();
  var taken = 0;
  try {
    JSON.parse(text).forEach(function (f) {
      var path = f['path'];
      if (typeof path !== 'string' || path.indexOf(folder + '/') !== 0 ||
          path.indexOf('/../') >= 0 || typeof f['time'] !== 'number' || !isFinite(f['time']))
        return;
      var have = FS.analyzePath(path);
      if (have.exists && have.object.timestamp >= f['time']) return;
      if (FS.isDir(f['mode'])) {
        FS.mkdirTree(path);
      } else if (FS.isFile(f['mode']) && typeof f['data'] === 'string') {
        var bin = atob(f['data']), bytes = new Uint8Array(bin.length);
        for (var i = 0; i < bin.length; ++i) bytes[i] = bin.charCodeAt(i);
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes);
      } else {
        return;
      }
      FS.utime(path, f['time'], f['time']);
      ++taken;
    });
  } catch (e) {
    err('quarn: a note of unsaved settings was unreadable: ' + e);
  }
  var drop = function () {
    try { localStorage.removeItem(journalKey(folder)); } catch (e) {}
  };
  if (!taken) { drop(); return Promise.resolve(); }
  return Module['persist']().then(function (e) { if (!e) drop(); });
}
