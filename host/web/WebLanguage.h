#pragma once
// The pictures with text come in a package per language in the browser: the page fetches the
// one of the start language before the start, and the other one when the player switches.

// From now on a switch of language asks the page for that language's pictures; until they have
// come, the other language's twins stand in for them.
void fetchPicturesOnEveryLanguageSwitch();

// Asks the page for the pictures of the language in force (the page ignores a second ask).
void askForPicturesOfTheLanguage();
