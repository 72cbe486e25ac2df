// Starts the game in the page: checks the browser can run it, installs the offline cache, fetches
// the program and its data with a loading bar, then hands them to the program (tilefall.js).
(function () {
  'use strict';
  // The build writes the site's version and the files' sizes here (app/web/assemble-site.mjs).
  var SITE = /*SITE*/ {version: 'dev', sizes: {}};

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.querySelector('#bar div');
  var message = document.getElementById('message');
  var notice = document.getElementById('notice');

  function show(text) {
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  function webgl2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== 'object' || !webgl2()) {
    show('Tilefall needs WebGL 2, which this browser does not offer (or has turned off). ' +
         'A current Chrome, Firefox, Safari or Edge runs it.');
    console.error('Tilefall: ' + (typeof WebAssembly !== 'object' ? 'no WebAssembly' : 'no WebGL 2') +
                  ' in this browser; the game cannot start');
    return;
  }

  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('Tilefall: no offline copy (' + error + ')');
    });
  }

  // No page gestures over the game: no long-press menu, no pinch or double-tap zoom.
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); }, {passive: false});

  var noticeTimer = 0;
  var Module = window.Module = window.Module || {};
  Module.canvas = canvas;
  Module.arguments = Module.arguments || [];
  Module.print = Module.print || function (text) { console.log(text); };
  // The program's own line when it cannot start (no GL context, say) is shown, not only logged.
  Module.printErr = Module.printErr || function (text) {
    console.error(text);
    if (/^tilefall: /.test(text)) show('Tilefall could not start: ' + text.replace(/^tilefall: /, ''));
  };
  Module.tilefallFirstFrame = function () {
    loading.hidden = true;
    window.tilefallFirstFrameMs = performance.now();
  };
  Module.tilefallScene = function (name) { document.body.dataset.scene = name; };
  Module.tilefallNotice = function (text) {
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { notice.hidden = true; }, 8000);
  };
  Module.onAbort = function (what) {
    show('Tilefall stopped (' + what + '). Reload the page to play on; your progress is saved.');
  };

  // Fetches the program and its data, both at once, moving the bar by the bytes received.
  var names = ['tilefall.wasm', 'tilefall.data'];
  var received = {};
  var total = names.reduce(function (sum, name) { return sum + (SITE.sizes[name] || 0); }, 0);
  function progress(name, bytes) {
    received[name] = bytes;
    var sum = names.reduce(function (s, n) { return s + (received[n] || 0); }, 0);
    if (total > 0) bar.style.width = Math.min(100, 100 * sum / total).toFixed(1) + '%';
  }
  function download(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var parts = [];
      var length = 0;
      return (function next() {
        return reader.read().then(function (step) {
          if (step.done) {
            var bytes = new Uint8Array(length);
            var at = 0;
            parts.forEach(function (part) { bytes.set(part, at); at += part.length; });
            return bytes.buffer;
          }
          parts.push(step.value);
          length += step.value.length;
          progress(name, length);
          return next();
        });
      })();
    });
  }
  function script(src) {
    return new Promise(function (resolve, reject) {
      var tag = document.createElement('script');
      tag.src = src;
      tag.onload = resolve;
      tag.onerror = function () { reject(new Error(src)); };
      document.body.appendChild(tag);
    });
  }

  Promise.all(names.map(download)).then(function (files) {
    Module.wasmBinary = files[0];
    Module.getPreloadedPackage = function () { return files[1]; };
    return script('tilefall-data.js').then(function () { return script('tilefall.js'); });
  }).catch(function (error) {
    console.error('Tilefall: the game could not be loaded (' + error + ')');
    show('Tilefall could not be loaded. Check the connection and reload the page.');
  });
})();
