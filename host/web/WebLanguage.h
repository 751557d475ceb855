#pragma once
// The English picture twins are a package of their own in the browser: the page fetches it
// before the start for an English player, and later when the player switches to English.

// Asks the page for the English package when English is in force (the page ignores a second ask).
void askForEnglishPicturesIfEnglish();
