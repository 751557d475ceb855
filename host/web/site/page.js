// The page around the game: the canvas fitted to the window, the "tap to start" step that
// unlocks audio (its fullscreen button stays off the game's own buttons), and the saved-progress
// folder mounted from IndexedDB before the game reads it. The pictures with text are a package per
// language, fetched only for a player who will see them. One tab at a time plays (a Web Lock on
// the saved progress; another tab may take it over), and a failed download offers to retry.
// While the game downloads, a loading screen with a bar over all of it; its words, as all the
// page's, in the game's language (words.js). In landscape the game stands centred on its sky.
(function () {
  'use strict';
  const DESIGN_WIDTH = 480;
  const DESIGN_HEIGHT = 854;
  // The game keeps its saved progress here (WebStorage.h names the same folder).
  const DATA_DIR = '/data';
  const STORE_FILE = DATA_DIR + '/pelagor.store';
  const SKY_PICTURE = '/Resources/background.png';

  const canvas = document.getElementById('canvas');
  const overlay = document.getElementById('start');
  const startButton = document.getElementById('start-button');
  const status = document.getElementById('status');
  const fullscreenButton = document.getElementById('fullscreen');
  const progress = document.getElementById('progress');
  const progressBar = document.getElementById('progress-bar');
  const turnHint = document.getElementById('turn-hint');
  const words = window.pelagorWords;
  const say = words.say;

  // --- the page's words ----------------------------------------------------------------------
  // What the start button and the status line say now, as keys into the words (a message may
  // carry a detail that is not translated, such as an error).
  let shownLabel = 'loading';
  let shownMessage = null;
  let shownDetail = '';

  function sayAll() {
    document.documentElement.lang = words.language === 'zh' ? 'zh-CN' : 'en';
    document.title = say('title');
    document.querySelectorAll('[data-word]').forEach(function (element) {
      element.textContent = say(element.dataset.word);
    });
    startButton.textContent = say(shownLabel);
    status.textContent = (shownMessage ? say(shownMessage) : '') + shownDetail;
  }

  function showStatus(message, detail) {
    shownMessage = message;
    shownDetail = detail || '';
    sayAll();
  }
  words.onChange(sayAll);
  sayAll();

  // Letterboxed: the design's proportions, as large as the window allows, centred. The game's
  // own pixels follow (at the device's pixel ratio) once it runs.
  function fitCanvas() {
    if (window.Module && Module.calledRun && Module._pelagor_web_resize) Module._pelagor_web_resize();
    const scale = Math.min(window.innerWidth / DESIGN_WIDTH, window.innerHeight / DESIGN_HEIGHT);
    const width = Math.floor(DESIGN_WIDTH * scale);
    const height = Math.floor(DESIGN_HEIGHT * scale);
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.left = Math.floor((window.innerWidth - width) / 2) + 'px';
    canvas.style.top = Math.floor((window.innerHeight - height) / 2) + 'px';
    hintToTurn();
  }

  // Once ever, the first time the game is seen in landscape.
  const HINTED = 'pelagor-turn-hint-shown';
  function hintToTurn() {
    if (window.innerWidth <= window.innerHeight || !overlay.hidden) return;
    try {
      if (localStorage.getItem(HINTED)) return;
      localStorage.setItem(HINTED, '1');
    } catch (error) {
      return;  // nowhere to remember it: better never than every time
    }
    turnHint.hidden = false;
    setTimeout(function () { turnHint.hidden = true; }, 5000);
  }
  turnHint.addEventListener('click', function () { turnHint.hidden = true; });

  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  fitCanvas();

  // What a tap on the dimmed page does now: start the game, retry a download, take over.
  let overlayAction = null;

  function showOverlay(label, message, action) {
    shownLabel = label;
    startButton.disabled = false;
    progress.hidden = true;
    showStatus(message);
    overlayAction = action;
    overlay.hidden = false;
  }

  function showLoading() {
    overlayAction = null;
    shownLabel = 'loading';
    startButton.disabled = true;
    progress.hidden = Boolean(window.pelagorFirstFrameMs);
    showStatus(null);
  }

  function startGame() {
    unlockAudio();
    overlay.hidden = true;
    canvas.focus();
    Module._pelagor_web_play();
    hintToTurn();
  }

  function showStart(label) {
    showOverlay(label, '', startGame);
  }

  function unlockAudio() {
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') {
      sdl.audioContext.resume().catch(function (error) {
        console.warn('pelagor: audio stays off: ' + error);
      });
    }
  }

  function takeOverlayAction() {
    if (startButton.disabled || !overlayAction || overlay.hidden) return;
    const action = overlayAction;
    overlayAction = null;
    startButton.disabled = true;
    action();
  }

  // The whole dimmed page starts the game, except the fullscreen button on it; so do Enter and
  // Space (a focused button's own click comes to the same single action).
  overlay.addEventListener('click', function (event) {
    if (event.target !== fullscreenButton) takeOverlayAction();
  });
  document.addEventListener('keydown', function (event) {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    if (overlay.hidden || document.activeElement === fullscreenButton) return;
    event.preventDefault();
    takeOverlayAction();
  });

  if (document.fullscreenEnabled || document.webkitFullscreenEnabled) {
    fullscreenButton.addEventListener('click', function () {
      const element = document.documentElement;
      if (document.fullscreenElement || document.webkitFullscreenElement) {
        (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      } else {
        const request = element.requestFullscreen || element.webkitRequestFullscreen;
        Promise.resolve(request.call(element)).catch(function (error) {
          console.warn('pelagor: fullscreen refused: ' + error);
        });
      }
    });
  } else {
    fullscreenButton.hidden = true;
  }

  // The menu's sky behind the game (seen at the sides in landscape), taken from the game's own
  // package rather than downloaded twice.
  function showSky() {
    try {
      const bytes = Module.FS.readFile(SKY_PICTURE);
      const address = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
      document.getElementById('backdrop').style.backgroundImage = 'url(' + address + ')';
    } catch (error) {
      console.warn('pelagor: no sky behind the game (' + error + ')');
    }
  }

  // --- the loading bar -----------------------------------------------------------------------
  // Over every file the start needs: the code, the package, the pictures of the language.
  const downloads = {};

  function showProgress() {
    let done = 0;
    let total = 0;
    Object.keys(downloads).forEach(function (name) {
      const file = downloads[name];
      total += file.total;
      done += Math.min(file.done, file.total);
    });
    progressBar.style.width = (total > 0 ? Math.round((100 * done) / total) : 0) + '%';
  }

  // The response's bytes, counted into the bar as they come (a server that compresses sends
  // fewer than the length it names; the bar then counts each file up to its own length).
  function readCounting(name, response) {
    const expected = Number(response.headers.get('content-length')) || 0;
    if (!response.body || !expected) return response.arrayBuffer();
    const file = (downloads[name] = { done: 0, total: expected });
    const reader = response.body.getReader();
    const chunks = [];
    const pump = function () {
      return reader.read().then(function (part) {
        if (part.done) return new Blob(chunks).arrayBuffer();
        chunks.push(part.value);
        file.done += part.value.length;
        showProgress();
        return pump();
      });
    };
    return pump();
  }

  const params = new URLSearchParams(window.location.search);
  const args = [];
  if (params.has('level')) args.push('--start-level', params.get('level'));
  if (params.has('lang')) args.push('--language', params.get('lang'));
  if (params.has('autopilot')) args.push('--autopilot');

  // As the game chooses at launch: ?lang=, else the saved choice, else the browser's language
  // (the game reads emscripten's LANG, which is the browser's first language).
  function startLanguage(FS) {
    const asked = params.get('lang');
    if (asked === 'zh' || asked === 'en') return asked;
    let saved = null;
    try {
      saved = /^int language (\d+)$/m.exec(FS.readFile(STORE_FILE, { encoding: 'utf8' }));
    } catch (error) {
      // No saved progress yet: a first visit.
    }
    if (saved) return saved[1] === '1' ? 'en' : 'zh';
    return words.browserLanguage();
  }

  // Each language's pictures with text: a loader written by file_packager and its package. The
  // page fetches the package itself, so a failed download is one warning, not an uncaught error.
  const PICTURES = {
    zh: { name: 'Chinese', loader: 'pelagor-zh.js', package: 'pelagor-zh.data' },
    en: { name: 'English', loader: 'pelagor-en.js', package: 'pelagor-en.data' },
  };
  // Language to 'loading', 'loaded' or 'failed' (before the start: not asked for again until
  // the next visit); absent while not asked for, or after a failed switch (the next one retries).
  const picturesState = {};
  // Packages fetched and waiting for their loader, which asks for them by name.
  const fetchedPackages = {};

  function addScript(source) {
    return new Promise(function (resolve, reject) {
      const script = document.createElement('script');
      script.src = source;
      script.onload = resolve;
      script.onerror = function () { reject(new Error(source + ' did not load')); };
      document.head.appendChild(script);
    });
  }

  function fetchPackage(name) {
    return fetchPacked(name).then(function (bytes) {
      fetchedPackages[name] = bytes;
    });
  }

  // Before the start the game waits for the pictures (and, should they fail, for the other
  // language's, which stand in); later the game is told when they have come, and the screens
  // built after that show them. A loader run after the start fills the file system at once.
  function loadPictures(language, beforeStart) {
    if (picturesState[language]) return Promise.resolve();
    const pictures = PICTURES[language];
    picturesState[language] = 'loading';
    return fetchPackage(pictures.package)
      .then(function () { return addScript(pictures.loader); })
      .then(function () {
        picturesState[language] = 'loaded';
        window.pelagorOffline.keep(pictures.package + '.gz');
        if (!beforeStart) Module._pelagor_web_pictures_arrived();
      })
      .catch(function (error) {
        delete fetchedPackages[pictures.package];
        const other = language === 'zh' ? 'en' : 'zh';
        console.warn('pelagor: the ' + pictures.name + ' pictures could not be loaded (' + error.message +
                     '); the ' + PICTURES[other].name + ' ones show');
        if (!beforeStart) {
          delete picturesState[language];
          return;
        }
        picturesState[language] = 'failed';
        return loadPictures(other, true);
      });
  }

  function loadPicturesBeforeStart(language) {
    Module.addRunDependency('pictures');
    loadPictures(language, true).then(function () { Module.removeRunDependency('pictures'); });
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // The page counts the downloads itself (the bar); emscripten's byte counts stay unsaid.
    setStatus: function () {},
    preRun: [function () {
      // Saved progress lives in IndexedDB; the game must not start before it has been read,
      // and this tab reads it only once it holds the save lock.
      const FS = Module.FS;
      FS.mkdir(DATA_DIR);
      FS.mount(FS.filesystems.IDBFS, {}, DATA_DIR);
      Module.addRunDependency('saved-progress');
      saveLockHeld.then(function () {
        FS.syncfs(true, function (error) {
          if (error) console.warn('pelagor: saved progress could not be read from IndexedDB: ' + error);
          gameLoaded = true;
          loadPicturesBeforeStart(startLanguage(FS));
          Module.removeRunDependency('saved-progress');
        });
      });
    }],
    onFirstFrame: function () {
      // Handed over while it was starting: it stays stopped.
      if (lockState === 'given up') return Module._pelagor_web_hand_over();
      window.pelagorFirstFrameMs = performance.now();
      overlay.classList.remove('loading');
      showStart('start');
      window.pelagorOffline.register();
      showSky();
    },
    // The game asks after every save and once at the start, with the language in force.
    onLanguagePictures: function (language) {
      words.follow(language);
      if (PICTURES[language]) loadPictures(language, false);
    },
    getPreloadedPackage: function (name) {
      const bytes = fetchedPackages[name] || null;
      delete fetchedPackages[name];
      return bytes;
    },
    onGameQuit: function () {
      showStart('again');
    },
    onAbort: function (what) {
      showStatus('stopped', String(what));
    },
  };

  // --- one tab at a time ---------------------------------------------------------------------
  // The tab holding the lock plays and saves. A tab that finds it held waits, and offers to take
  // over: the holder then stops, copies its last progress to IndexedDB and lets go, and only then
  // does the new tab read the saved progress, so it never starts from an older copy. A holder
  // that does not answer has the lock taken from it, and stops saving the moment it learns so.
  const SAVE_LOCK = 'pelagor-saved-progress';
  const TAKE_OVER = 'take over';
  const OTHER_TAB = 'otherTab';
  const HOLDER_ANSWER_MS = 5000;
  const channel = window.BroadcastChannel ? new BroadcastChannel('pelagor') : null;
  let lockState = 'waiting';  // then 'held', and 'given up' once another tab has it
  let releaseSaveLock = function () {};
  let gameLoaded = false;

  function takeSaveLock(options, granted) {
    navigator.locks.request(SAVE_LOCK, options, function () {
      lockState = 'held';
      // Back from "open in another tab"; a failed download's Retry stays.
      if (shownLabel === 'playHere') showLoading();
      granted();
      return new Promise(function (release) { releaseSaveLock = release; });
    }).catch(function (error) {
      // A waiting request cancelled for a steal says nothing; a held lock taken away stops the tab.
      if (lockState === 'held') stopSaving('the other tab took over without waiting');
      else if (error.name !== 'AbortError') console.warn('pelagor: the save lock failed: ' + error);
    });
  }

  function holdSaveLock() {
    if (!navigator.locks) return Promise.resolve();
    return new Promise(function (granted) {
      const waiting = new AbortController();
      takeSaveLock({ signal: waiting.signal }, granted);
      const takeOver = function () {
        showStatus('waiting');
        if (channel) channel.postMessage(TAKE_OVER);
        setTimeout(function () {
          if (lockState === 'held') return;
          waiting.abort();
          takeSaveLock({ steal: true }, granted);
        }, HOLDER_ANSWER_MS);
      };
      if (sessionStorage.getItem(TAKE_OVER)) {
        sessionStorage.removeItem(TAKE_OVER);
        takeOver();
      }
      // A moment's grace: a reload's old page may not have let go yet.
      setTimeout(function () {
        if (lockState !== 'held') showOverlay('playHere', OTHER_TAB, takeOver);
      }, 1000);
    });
  }

  // This tab saves no more; its player may take the game back, which reloads it.
  function stopSaving(why) {
    if (lockState === 'given up') return;
    lockState = 'given up';
    Module.pelagorSavesStopped = true;
    if (gameLoaded) Module._pelagor_web_hand_over();
    console.log('pelagor: the game is open in another tab (' + why + '); this one stopped saving');
    showOverlay('playHere', OTHER_TAB, function () {
      sessionStorage.setItem(TAKE_OVER, '1');
      location.reload();
    });
  }

  function whenSavesIdle(then) {
    const saves = Module.pelagorSaves;
    if (saves && (saves.busy || saves.again)) setTimeout(function () { whenSavesIdle(then); }, 50);
    else then();
  }

  if (channel) {
    channel.onmessage = function (event) {
      if (event.data !== TAKE_OVER || lockState !== 'held') return;
      stopSaving('it asked to take over');
      whenSavesIdle(function () {
        if (!gameLoaded) return releaseSaveLock();
        Module.FS.syncfs(false, function (error) {
          if (error) console.warn('pelagor: the last progress could not be written to IndexedDB: ' + error);
          releaseSaveLock();
        });
      });
    };
  }

  // --- downloads -----------------------------------------------------------------------------
  // The page fetches the game's code and its package itself, so a failed download is one line
  // and a Retry button, never a page stuck on "Loading…".
  function fetchBytes(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      return readCounting(name, response);
    }).catch(function (error) {
      throw new Error(error.message.startsWith(name) ? error.message : name + ': ' + error.message);
    });
  }

  // The code and the packages come as their .gz twins, unpacked here, so even a server that
  // compresses nothing sends a third less; a site without the twins sends the files as they are.
  // (A server that sends the twin with its own Content-Encoding has the browser unpack it.)
  function fetchPacked(name) {
    const packed = name + '.gz';
    return fetch(packed).then(function (response) {
      if (response.status === 404) return fetchBytes(name);
      if (!response.ok) throw new Error(packed + ': ' + response.status + ' ' + response.statusText);
      return readCounting(name, response).then(unpack);
    }).catch(function (error) {
      throw new Error(error.message.startsWith(name) ? error.message : packed + ': ' + error.message);
    });
  }

  function unpack(bytes) {
    const head = new Uint8Array(bytes, 0, Math.min(2, bytes.byteLength));
    if (head[0] !== 0x1f || head[1] !== 0x8b) return bytes;
    return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
  }

  function downloadGame() {
    const code = Module.wasmBinary ? Promise.resolve() : fetchPacked('pelagor.wasm').then(function (bytes) {
      Module.wasmBinary = bytes;
    });
    const data = fetchedPackages['pelagor.data'] ? Promise.resolve() : fetchPacked('pelagor.data').then(function (bytes) {
      fetchedPackages['pelagor.data'] = bytes;
    });
    // Fetched alongside, run once the rest is here.
    let glueAddress = null;
    const glue = fetchPacked('pelagor.js').then(function (bytes) {
      glueAddress = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' }));
    });
    return Promise.all([code, data, glue]).then(function () { return addScript(glueAddress); });
  }

  function download() {
    downloadGame().catch(function (error) {
      console.warn('pelagor: the game could not be downloaded (' + error.message + ')');
      showOverlay('retry', 'failed', function () {
        showLoading();
        download();
      });
    });
  }

  // A reload for a new version waits for the last save to reach IndexedDB.
  window.pelagorOffline.onReload = function (reload) {
    whenSavesIdle(function () {
      if (!gameLoaded || lockState !== 'held') return reload();
      Module.FS.syncfs(false, function () { reload(); });
    });
  };

  // Both at once: the download while another tab may still hold the saved progress.
  const saveLockHeld = holdSaveLock();
  download();
})();
