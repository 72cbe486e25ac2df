// The page's half of the web platform, linked in front of the program (WebPlatform.cpp calls it).
//
// The save folder: the game's files live in Emscripten's memory file system; after every change
// the whole folder is copied into IndexedDB in one transaction, so the stored copy is always a
// whole save (the last one that reached it), and it is written back before the program starts.
// A browser that refuses its storage (private windows) or runs out of room does not stop the game:
// the console and the page say so and progress lives on in the tab.
//
// The page also turns its Back (gesture, button), the tab being hidden and shown, and the first
// frame into what the game hears from a phone.
var TilefallWeb = (function () {
  'use strict';
  var DATABASE = 'tilefall';
  var FOLDERS = 'folders';
  var database = null;
  var waiting = new Set();  // folders changed since the last copy began
  var copying = false;
  var refused = false;

  function say(text, level) {
    (level === 'error' ? console.error : level === 'warn' ? console.warn : console.info)('Tilefall: ' + text);
    if (level && Module['tilefallNotice']) Module['tilefallNotice'](text);
  }

  function open() {
    return new Promise(function (resolve, reject) {
      var request;
      try {
        request = indexedDB.open(DATABASE, 1);
      } catch (e) {
        reject(e);
        return;
      }
      request.onupgradeneeded = function () { request.result.createObjectStore(FOLDERS); };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
      request.onblocked = function () { reject(new Error('another tab holds an old version of the store')); };
    });
  }

  function askToKeep() {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted().then(function (kept) {
      return kept || navigator.storage.persist();
    }).then(function (kept) {
      if (!kept) say('the browser may clear the saved game when it runs short of room');
    }, function () {});
  }

  // Writes every stored folder back into the file system; calls `done` in every case.
  function restore(done) {
    open().then(function (opened) {
      database = opened;
      database.onversionchange = function () { database.close(); database = null; };
      askToKeep();
      var transaction = database.transaction(FOLDERS, 'readonly');
      var request = transaction.objectStore(FOLDERS).openCursor();
      var folders = 0;
      request.onsuccess = function () {
        var cursor = request.result;
        if (!cursor) return;
        var folder = String(cursor.key);
        var files = (cursor.value && cursor.value.files) || {};
        FS.mkdirTree(folder);
        Object.keys(files).forEach(function (name) {
          if (name.indexOf('/') < 0 && name !== '.' && name !== '..') FS.writeFile(folder + '/' + name, files[name]);
        });
        ++folders;
        cursor.continue();
      };
      transaction.oncomplete = function () {
        if (!folders) say('no saved game in this browser yet: a new one starts');
        done();
      };
      transaction.onerror = function () {
        say('the saved game could not be read (' + transaction.error + '): a new one starts', 'error');
        done();
      };
    }, function (error) {
      refused = true;
      say('this browser gives the game no storage (' + error + '): progress lasts only while this tab is open',
          'error');
      done();
    });
  }

  // What the copies did, for the console and the page's tests: how many were asked for and
  // stored, and when the last of each happened (performance.now(), milliseconds).
  var copies = {asked: 0, stored: 0, failed: 0, askedAt: 0, storedAt: 0};

  function copyFailed(error) {
    ++copies.failed;
    say('the last change could not be saved in the browser (' + error +
        '); the save before it is kept, and the game goes on', 'error');
  }

  function copyWaiting() {
    if (!database || copying || !waiting.size) return;
    var folders = Array.from(waiting);
    waiting.clear();
    copying = true;
    var finished = function () {
      copying = false;
      copyWaiting();
    };
    var transaction = null;
    try {
      transaction = database.transaction(FOLDERS, 'readwrite');
      var store = transaction.objectStore(FOLDERS);
      folders.forEach(function (folder) {
        var files = {};
        FS.readdir(folder).forEach(function (name) {
          var path = folder + '/' + name;
          if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode)) files[name] = FS.readFile(path);
        });
        store.put({files: files, savedAt: Date.now()}, folder);
      });
    } catch (error) {
      copyFailed(error);
      if (transaction) {
        try {
          transaction.abort();
        } catch (e) {}
      }
      finished();
      return;
    }
    transaction.oncomplete = function () {
      ++copies.stored;
      copies.storedAt = performance.now();
      finished();
    };
    transaction.onabort = function () {
      copyFailed(transaction.error);
      finished();
    };
  }

  // Back: the page holds one history entry of its own, added on a tap or key (browsers skip
  // entries added without one), and going back from it is the game's Back.
  var holdsEntry = false;
  var clock = {frames: 0, seconds: 0};
  function holdEntry() {
    if (holdsEntry) return;
    history.pushState({tilefall: true}, '');
    holdsEntry = true;
  }

  return {
    restore: restore,
    keepFolder: function (folder) {
      if (refused) return;
      ++copies.asked;
      copies.askedAt = performance.now();
      waiting.add(folder);
      copyWaiting();
    },
    copies: function () { return Object.assign({}, copies); },
    listen: function () {
      addEventListener('pointerdown', holdEntry, true);
      addEventListener('keydown', holdEntry, true);
      addEventListener('popstate', function () {
        holdsEntry = false;
        Module['_tf_web_back']();
      });
      document.addEventListener('visibilitychange', function () {
        var context = Module['SDL2'] && Module['SDL2'].audioContext;
        if (context) document.hidden ? context.suspend() : context.resume();
        Module['_tf_web_visibility'](document.hidden ? 1 : 0);
      });
    },
    frame: function (frames, seconds) {
      clock.frames = frames;
      clock.seconds = seconds;
      if (frames === 1 && Module['tilefallFirstFrame']) Module['tilefallFirstFrame']();
    },
    // Frames shown and the game clock's seconds, for the page's tests.
    clock: function () { return Object.assign({}, clock); },
    scene: function (name) {
      if (Module['tilefallScene']) Module['tilefallScene'](name);
    },
  };
})();

Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  addRunDependency('tilefall-save');
  TilefallWeb.restore(function () { removeRunDependency('tilefall-save'); });
});
