// The keys that keep the work: undo, redo, save and copy the picture, export the sprite's turns.
// They sit beside the nine accelerators, looked up the same way before any control sees them.
#pragma once

void BuildWorkKeys();
