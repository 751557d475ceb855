#pragma once
// A closed terminal (SIGHUP) or a logout or kill (SIGTERM) ends the game as its own quit does:
// the loop stops at the next frame, and what a quit writes (window.txt, the recording) is written.

// Catch both signals from now on; call before the window opens, so SDL keeps its hands off them.
void catchQuitSignals();

// True once either signal has come.
bool quitSignalled();
