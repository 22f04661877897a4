// Command ids, shared by the toolbar, the accelerators and the command handling, and the control
// ids of the main window.
#pragma once

constexpr int ID_SELECT = 500;
constexpr int ID_CLEAR = 501;
constexpr int ID_LASTONLY = 502;
constexpr int ID_THETA = 503;
constexpr int ID_SPRITE = 504;
constexpr int ID_TCOLOR = 506;
constexpr int ID_BGCOLOR = 507;
constexpr int ID_CENTERED = 508;
constexpr int ID_AUTOCLEAR = 509;
constexpr int ID_OUTLINES = 510;
constexpr int ID_ZOOM = 511;
constexpr int ID_HELP = 513;
constexpr int ID_LOCALHELP = 518;

// Commands for keeping the work, from the work keys and the canvas's context menu.
constexpr int ID_UNDO = 520;
constexpr int ID_REDO = 521;
constexpr int ID_SAVEPICTURE = 522;
constexpr int ID_COPYPICTURE = 523;
// Opens the rotation-sheet export, from its key and the canvas's context menu.
constexpr int ID_EXPORTROTATIONS = 524;

constexpr int ID_CANVAS = 514;
constexpr int ID_FILENAME = 515;
constexpr int ID_TOOLBAR = 516;
constexpr int ID_ANGLE = 517;
