// The pauses that let the user see each item of a command go, paced by the command: a command
// over many items shares one second among their pauses, and a key typed while it runs answers
// none of its questions.
#pragma once

// A command over `items` items starts (1 once it ends, and before any command).
void pace_items(int items);
// The pause after an item's window: `ms`, or one second shared among the command's items when
// that is shorter, so that a command's pauses add up to at most a second and a single item
// pauses the whole `ms`. The window is shown even when the share rounds to nothing. The keys
// typed meanwhile are dropped, before the command asks its next question.
void item_pause(int ms);
