// The headless rotation export of the command line:
//   rotamark --export-rotations N [--first DEGREES] [--direction clockwise|counterclockwise]
//            [--zoom PERCENT] [--key #RRGGBB] [--frames [--no-sheet]] [--format NAME]...
//            [--padding N] [--power-of-two] [--pixel-art] --output SHEET.png SPRITE
//            [--padding N] [--power-of-two] [--preview FILE [--frame-ms N]] --output SHEET.png SPRITE
//   rotamark --export-rotations N [the same options but --preview] --output-dir DIR SPRITE...
// and, with either, [--jobs N].
// It opens no window and needs no window system.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>

// Adds the export's options to the tool's parser.
void AddExportOptions(QCommandLineParser& parser);
// Whether the raw command line asks for an export, known before any application object exists.
bool AsksForExport(int argc, char** argv);
// Readies the program, before its application object exists, for an export: the offscreen
// platform, which needs no window system, and no messages of the toolkit, so that standard error
// holds only the export's own reason.
void PrepareHeadlessExport();
// The exit status of a command line that is the export's, or nothing when the window is to open.
// An export of the sprite (the positional argument) prints each file written on standard output and
// gives 0, or prints a one-line reason on standard error, writes nothing and gives 1; while it
// works, standard error shows its progress when it is a terminal. An option of the export given
// without --export-rotations, or a single-valued one given twice, is refused on one line with
// status 2, as other wrong command lines are.
// With --output-dir each sprite of the positional arguments is exported on its own as
// DIR/NAME.png: the files of those that succeed are written and printed, each that fails gives its
// reason on a line of standard error, prefixed with the sprite, and the status is 1.
std::optional<int> RunExportCommandLine(const QCommandLineParser& parser);
// The option that lets the command line name many sprites.
const QString& ManySpritesOption();
