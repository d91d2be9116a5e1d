// Appended to quarn.js (inside the module): the data folder kept in the
// browser's storage, and the game held by one tab at a time.
//
// The game's one file, its settings and records, is kept in localStorage
// under a key named for quarn. Its writes are synchronous, so a save is
// kept before the game goes on, and a page that goes away the moment after
// has nothing left to write. The stored value is a tag and the file's bytes
// as characters 0 to 255; anything else there is not ours to read or to
// write over.

var STORE_TAG = 'quarn-file-1:';
// The game reads no longer settings file (and would keep nothing of it).
var MAX_FILE = 1 << 20;
var SETTINGS_FILE = 'system/config/quarn.cfg';  // under the data folder
var storeKey = 'quarn:' + SETTINGS_FILE;
// Saves go to the storage only while this is true: the stored settings
// were read whole (or there were none), and this tab holds the game.
var keeping = false;
var tabHeld = false;
var lastSaveFailed = false;

function storedBytes(text) {
  if (typeof text !== 'string' || text.indexOf(STORE_TAG) !== 0) return null;
  var n = text.length - STORE_TAG.length, bytes = new Uint8Array(n);
  for (var i = 0; i < n; ++i) {
    var c = text.charCodeAt(STORE_TAG.length + i);
    if (c > 255) return null;
    bytes[i] = c;
  }
  return bytes;
}

function storedText(bytes) {
  var parts = [STORE_TAG];
  for (var i = 0; i < bytes.length; i += 0x8000)
    parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000)));
  return parts.join('');
}

function putFile(folder, bytes) {
  var path = folder + '/' + SETTINGS_FILE;
  FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
  FS.writeFile(path, bytes);
}

function errorText(e) {
  return e && e.name ? e.name + (e.message ? ': ' + e.message : '') : String(e);
}

// ---- the storage of earlier versions: IndexedDB named "/data" (the data
// folder as emscripten's IDBFS kept it), and the note the page wrote to
// localStorage as it went away. Read once, when the new store holds
// nothing yet; never written, never removed.

var OLD_DB = '/data', OLD_STORE = 'FILE_DATA', OLD_NOTE = 'quarn-unsaved:/data';

// Resolves with { bytes, time } for the settings file, null when there is
// none, or { unreadable: reason }.
function oldDatabaseEntry(folder) {
  return new Promise(function (resolve) {
    var open;
    try {
      open = indexedDB.open(OLD_DB);
    } catch (e) {
      resolve(null);
      return;
    }
    // No such database: it is not made here.
    open.onupgradeneeded = function () { open.transaction.abort(); };
    open.onerror = function () { resolve(null); };
    open.onblocked = function () { resolve(null); };
    open.onsuccess = function () {
      var db = open.result, done = function (v) { db.close(); resolve(v); };
      try {
        if (!db.objectStoreNames.contains(OLD_STORE)) { done(null); return; }
        var get = db.transaction([OLD_STORE]).objectStore(OLD_STORE)
          .get(folder + '/' + SETTINGS_FILE);
        get.onerror = function () { done({ unreadable: errorText(get.error) }); };
        get.onsuccess = function () {
          var e = get.result;
          if (e === undefined) { done(null); return; }
          var c = e && e['contents'];
          if (!c || !(ArrayBuffer.isView(c) || c instanceof ArrayBuffer)) {
            done({ unreadable: 'the file has no contents' });
            return;
          }
          if (typeof e['mode'] === 'number' && !FS.isFile(e['mode'])) {
            done({ unreadable: 'it is not kept as a file' });
            return;
          }
          var bytes = ArrayBuffer.isView(c) ? new Uint8Array(c.buffer, c.byteOffset, c.byteLength)
                                            : new Uint8Array(c);
          var t = e['timestamp'];
          done({ bytes: new Uint8Array(bytes), time: t instanceof Date ? t.getTime() : -Infinity });
        };
      } catch (err) {
        done({ unreadable: errorText(err) });
      }
    };
  });
}

// The settings file from the note, or null.
function oldNoteEntry(folder) {
  try {
    var list = JSON.parse(localStorage.getItem(OLD_NOTE));
    if (!Array.isArray(list)) return null;
    for (var i = 0; i < list.length; ++i) {
      var f = list[i];
      if (!f || f['path'] !== folder + '/' + SETTINGS_FILE || typeof f['time'] !== 'number' ||
          !isFinite(f['time']) || typeof f['data'] !== 'string')
        continue;
      var bin = atob(f['data']), bytes = new Uint8Array(bin.length);
      for (var j = 0; j < bin.length; ++j) bytes[j] = bin.charCodeAt(j);
      return { bytes: bytes, time: f['time'] };
    }
  } catch (e) {
    // Not the note the page wrote: not taken.
  }
  return null;
}

// Brings the records an earlier version kept into the new store. Gives a
// note for the page, or ''.
function takeOldStorage(folder) {
  return oldDatabaseEntry(folder).then(function (db) {
    var note = oldNoteEntry(folder);
    var best = db && db.bytes ? db : null;
    if (note && (!best || note.time > best.time)) best = note;
    var unreadable = db && db.unreadable;
    if (best && best.bytes.length > MAX_FILE) {
      unreadable = 'longer than ' + MAX_FILE + ' bytes';
      best = null;
    }
    if (!best) {
      return unreadable
        ? 'the settings an earlier version kept could not be read (' + unreadable +
          '); they are left where they are'
        : '';
    }
    putFile(folder, best.bytes);
    var e = Module['persist'](folder);
    return e || '';
  });
}

// Reads the stored settings into the data folder; resolves with the notes
// the page is to show (none when all is well). Rejects when the browser
// gives no storage at all.
Module['mountData'] = function (folder) {
  FS.mkdirTree(folder);
  var text;
  try {
    text = localStorage.getItem(storeKey);
  } catch (e) {
    keeping = false;
    return Promise.reject(new Error(errorText(e)));
  }
  try {
    FS.unlink(folder + '/' + SETTINGS_FILE);
  } catch (e) {
    // Not there yet.
  }
  if (text === null) {
    keeping = true;
    return takeOldStorage(folder).then(function (note) { return note ? [note] : []; });
  }
  var bytes = storedBytes(text);
  if (!bytes || bytes.length > MAX_FILE) {
    keeping = false;
    return Promise.resolve(['the settings kept in this browser could not be read' +
                            (bytes ? ' (longer than ' + MAX_FILE + ' bytes)' : '') +
                            ': the game starts without them and saves nothing over them']);
  }
  keeping = true;
  putFile(folder, bytes);
  return Promise.resolve([]);
};

// Writes the settings file to the storage, at once. Gives what the page is
// to say: why the save failed, that saving works again, or ''.
Module['persist'] = function (folder) {
  if (!keeping || !tabHeld) return '';
  var bytes;
  try {
    bytes = FS.readFile(folder + '/' + SETTINGS_FILE);
  } catch (e) {
    return '';  // nothing saved yet
  }
  try {
    localStorage.setItem(storeKey, storedText(bytes));
  } catch (e) {
    lastSaveFailed = true;
    return 'the settings could not be kept in this browser (' + errorText(e) +
           '); the next save tries again';
  }
  if (!lastSaveFailed) return '';
  lastSaveFailed = false;
  return 'the settings are kept again';
};
// For a page that is going away: the same write, which is already at once.
Module['persistNow'] = Module['persist'];

// ---- one tab at a time: the tab that holds the Web Lock plays; another
// says so and offers to play there, which makes the first save and stop.

var LOCK = 'quarn-game';
var NO_LOCKS = 'this browser cannot tell other tabs of quarn that it runs here';

// Resolves once this tab holds the game. ui: { status, stop, resume }:
// status is the element that says what goes on (a "Play here" button is
// put after it); stop() is called when another tab takes the game (the
// page closes the game, which saves); resume() when this tab takes it
// back.
Module['claimTab'] = function (ui) {
  var locks = navigator.locks, channel = null;
  if (!locks) {
    tabHeld = true;
    return Promise.resolve([NO_LOCKS]);
  }
  try {
    channel = new BroadcastChannel(LOCK);
  } catch (e) {
    channel = null;
  }
  var button = document.createElement('button');
  button.type = 'button';
  button.id = 'play-here';
  button.textContent = 'Play here';
  button.hidden = true;
  ui.status.after(button);

  var release = null;
  function hold(lock) {
    tabHeld = true;
    button.hidden = true;
    return new Promise(function (r) { release = r; });
  }
  if (channel) {
    channel.onmessage = function (m) {
      if (m.data !== 'take' || !release) return;
      ui.stop();
      tabHeld = false;
      var r = release;
      release = null;
      r();
      ui.status.textContent = 'quarn is now played in another tab.' +
        (lastSaveFailed ? ' The last save here could not be kept in this browser.' : '');
      offer(ui.resume);
    };
  }
  function offer(then) {
    button.hidden = false;
    button.onclick = function () {
      button.onclick = null;
      button.hidden = true;
      var granted;
      var got = new Promise(function (r) { granted = r; });
      locks.request(LOCK, function (lock) {
        granted();
        return hold(lock);
      }).catch(function (e) {
        ui.status.textContent = 'the other tab keeps the game (' + errorText(e) + ')';
      });
      if (channel) channel.postMessage('take');
      got.then(function () {
        ui.status.textContent = '';
        if (then) then();
      });
    };
  }
  return new Promise(function (resolve) {
    locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (!lock) {
        ui.status.textContent = 'quarn is open in another tab.';
        offer(function () { resolve([]); });
        return null;
      }
      resolve([]);
      return hold(lock);
    }).catch(function (e) {
      // A page the browser gives no locks plays alone, as without them.
      tabHeld = true;
      resolve([NO_LOCKS + ' (' + errorText(e) + ')']);
    });
  });
};
