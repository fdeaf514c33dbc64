// The page's side of the game. The page's parameters are the command line's options
// (?headless&seed=N&size=WxH&script=FILE&no-ads; a script is fetched from this site), the
// writable folder is kept in the browser's lasting storage, and the trace is collected in
// Module.salonTrace (Module.salonDone is set when a headless run has finished).
(function() {
  var params = new URLSearchParams(window.location.search);
  var args = [];
  var headless = params.has('headless');
  if (headless) args.push('--headless');
  var seed = params.get('seed');
  if (seed !== null && /^[0-9]{1,19}$/.test(seed)) args.push('--seed', seed);
  var size = params.get('size');
  if (size === null || !/^[0-9]{1,5}x[0-9]{1,5}$/.test(size)) {
    // The frame takes the window's shape (so the game fits itself to it as to a phone's
    // screen), at most 1600 pixels on its longer side.
    var w = Math.max(1, window.innerWidth), h = Math.max(1, window.innerHeight);
    var k = Math.min(1, 1600 / Math.max(w, h));
    size = headless ? '540x960' : Math.round(w * k) + 'x' + Math.round(h * k);
  }
  args.push('--size', size);
  if (params.has('no-ads')) args.push('--no-ads');
  // Headless runs write into a fresh folder of their own; the game keeps its in storage.
  var dir = headless ? '/tmp/salon-run' : '/salon';
  args.push('--writable', dir);
  var script = params.get('script');
  var scriptUrl = null;
  if (script !== null) {
    scriptUrl = new URL(script, window.location.href);
    if (scriptUrl.origin !== window.location.origin) {
      console.error('spotlight-salon: a script comes from this site only, not ' + scriptUrl);
      scriptUrl = null;
    } else {
      args.push('--script', '/salon-script.txt');
    }
  }
  Module.arguments = args;
  Module.salonTrace = [];
  Module.salonErrors = [];
  Module.salonDone = false;
  Module.print = function(line) {
    Module.salonTrace.push(line);
  };
  Module.printErr = function(line) {
    Module.salonErrors.push(line);
    console.warn(line);
  };
  Module.setStatus = function(text) {
    var s = document.getElementById('status');
    if (s) s.textContent = text;
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function() {
    FS.mkdirTree(dir);
    if (!headless) {
      FS.mount(IDBFS, {}, dir);
      addRunDependency('salon-storage');
      FS.syncfs(true, function(err) {
        if (err) console.warn('spotlight-salon: saved files cannot be read back: ' + err);
        removeRunDependency('salon-storage');
      });
    }
    if (script !== null) {
      addRunDependency('salon-script');
      var done = function(text) {
        FS.writeFile('/salon-script.txt', text);
        removeRunDependency('salon-script');
      };
      if (!scriptUrl) {
        done('quit\n');
      } else {
        fetch(scriptUrl).then(function(r) {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.text();
        }).then(done, function(e) {
          console.error('spotlight-salon: cannot fetch the script ' + scriptUrl + ': ' + e);
          done('quit\n');
        });
      }
    }
  });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function() {
    Module.setStatus('');
    if (headless) Module.salonDone = true;
  });
  // The screen on display, the frames run so far and the game-wide variables (a script's
  // state line), for tests and curious players.
  Module.salonScreen = function() {
    return Module.ccall('salon_screen', 'string', [], []);
  };
  Module.salonFrames = function() {
    return Module.ccall('salon_frames', 'number', [], []);
  };
  Module.salonState = function() {
    return Module.ccall('salon_state', 'string', [], []);
  };
})();
