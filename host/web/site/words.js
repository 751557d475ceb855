// The page's own words in the game's two languages, and the language the page speaks before the
// game can say: ?lang=, else the choice the game last reported (kept in localStorage, as the
// saved progress is not read before this tab holds it), else the browser's language.
(function () {
  'use strict';
  const WORDS = {
    en: {
      title: 'Pelagor',
      loading: 'Loading…',
      start: 'Tap to start',
      again: 'Tap to play again',
      fullscreen: 'Fullscreen',
      retry: 'Retry',
      failed: 'The game could not be downloaded. Check the connection and try again.',
      otherTab: 'Pelagor is open in another tab',
      playHere: 'Play here',
      waiting: 'Waiting for the other tab…',
      stopped: 'The game stopped: ',
      update: 'A new version is ready',
      reload: 'Reload',
      turn: 'Turn your phone for a bigger view',
    },
    zh: {
      title: '星海远征',
      loading: '加载中…',
      start: '点击开始',
      again: '点击再玩一次',
      fullscreen: '全屏',
      retry: '重试',
      failed: '游戏下载失败。请检查网络连接后重试。',
      otherTab: '星海远征已在另一个标签页中打开',
      playHere: '在这里玩',
      waiting: '正在等待另一个标签页…',
      stopped: '游戏已停止：',
      update: '新版本已就绪',
      reload: '重新加载',
      turn: '竖起手机，画面更大',
    },
  };
  const REMEMBERED = 'pelagor-language';

  function browserLanguage() {
    const browser = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return browser.startsWith('zh') ? 'zh' : 'en';
  }

  function remembered() {
    try {
      return localStorage.getItem(REMEMBERED);
    } catch (error) {
      return null;  // storage refused: the browser's language decides
    }
  }

  function firstLanguage() {
    const asked = new URLSearchParams(window.location.search).get('lang');
    if (WORDS[asked]) return asked;
    const last = remembered();
    return WORDS[last] ? last : browserLanguage();
  }

  let language = firstLanguage();
  const listeners = [];

  window.pelagorWords = {
    WORDS: WORDS,
    browserLanguage: browserLanguage,
    get language() { return language; },
    say: function (key) { return WORDS[language][key]; },
    // The game's language in force: the page follows it and remembers it for the next visit.
    follow: function (next) {
      if (!WORDS[next]) return;
      try {
        localStorage.setItem(REMEMBERED, next);
      } catch (error) {
        // Not remembered: the next visit guesses again.
      }
      if (next === language) return;
      language = next;
      listeners.forEach(function (listener) { listener(); });
    },
    onChange: function (listener) { listeners.push(listener); },
  };
})();
