// The page around the game: the canvas fitted to the window, the "tap to start" step that
// unlocks audio (its fullscreen button stays off the game's own buttons), and the saved-progress
// folder mounted from IndexedDB before the game reads it. The pictures with text are a package per
// language, fetched only for a player who will see them.
(function () {
  'use strict';
  const DESIGN_WIDTH = 480;
  const DESIGN_HEIGHT = 854;
  // The game keeps its saved progress here (WebStorage.h names the same folder).
  const DATA_DIR = '/data';
  const STORE_FILE = DATA_DIR + '/pelagor.store';

  const canvas = document.getElementById('canvas');
  const overlay = document.getElementById('start');
  const startButton = document.getElementById('start-button');
  const status = document.getElementById('status');
  const fullscreenButton = document.getElementById('fullscreen');

  // Letterboxed: the design's proportions, as large as the window allows, centred.
  function fitCanvas() {
    const scale = Math.min(window.innerWidth / DESIGN_WIDTH, window.innerHeight / DESIGN_HEIGHT);
    const width = Math.floor(DESIGN_WIDTH * scale);
    const height = Math.floor(DESIGN_HEIGHT * scale);
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.left = Math.floor((window.innerWidth - width) / 2) + 'px';
    canvas.style.top = Math.floor((window.innerHeight - height) / 2) + 'px';
  }
  window.addEventListener('resize', fitCanvas);
  fitCanvas();

  function showStart(label) {
    startButton.textContent = label;
    startButton.disabled = false;
    overlay.hidden = false;
  }

  function unlockAudio() {
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') {
      sdl.audioContext.resume().catch(function (error) {
        console.warn('pelagor: audio stays off: ' + error);
      });
    }
  }

  // The whole dimmed page starts the game, except the fullscreen button on it.
  overlay.addEventListener('click', function (event) {
    if (startButton.disabled || event.target === fullscreenButton) return;
    unlockAudio();
    overlay.hidden = true;
    canvas.focus();
    Module._pelagor_web_play();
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
    const browser = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return browser.startsWith('zh') ? 'zh' : 'en';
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
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then(function (bytes) {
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
    setStatus: function (text) { status.textContent = text; },
    preRun: [function () {
      // Saved progress lives in IndexedDB; the game must not start before it has been read.
      const FS = Module.FS;
      FS.mkdir(DATA_DIR);
      FS.mount(FS.filesystems.IDBFS, {}, DATA_DIR);
      Module.addRunDependency('saved-progress');
      FS.syncfs(true, function (error) {
        if (error) console.warn('pelagor: saved progress could not be read from IndexedDB: ' + error);
        loadPicturesBeforeStart(startLanguage(FS));
        Module.removeRunDependency('saved-progress');
      });
    }],
    onFirstFrame: function () {
      window.pelagorFirstFrameMs = performance.now();
      showStart('Tap to start');
      status.textContent = '';
    },
    // The game asks after every save and once at the start, with the language in force.
    onLanguagePictures: function (language) {
      if (PICTURES[language]) loadPictures(language, false);
    },
    getPreloadedPackage: function (name) {
      const bytes = fetchedPackages[name] || null;
      delete fetchedPackages[name];
      return bytes;
    },
    onGameQuit: function () {
      showStart('Tap to play again');
    },
    onAbort: function (what) {
      status.textContent = 'The game stopped: ' + what;
    },
  };
})();
