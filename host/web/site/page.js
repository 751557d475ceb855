// The page around the game: the canvas fitted to the window, the "tap to start" step that
// unlocks audio (its fullscreen button stays off the game's own buttons), and the saved-progress
// folder mounted from IndexedDB before the game reads it.
(function () {
  'use strict';
  const DESIGN_WIDTH = 480;
  const DESIGN_HEIGHT = 854;
  // The game keeps its saved progress here (WebStorage.h names the same folder).
  const DATA_DIR = '/data';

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
        Module.removeRunDependency('saved-progress');
      });
    }],
    onFirstFrame: function () {
      window.pelagorFirstFrameMs = performance.now();
      showStart('Tap to start');
      status.textContent = '';
    },
    onGameQuit: function () {
      showStart('Tap to play again');
    },
    onAbort: function (what) {
      status.textContent = 'The game stopped: ' + what;
    },
  };
})();
