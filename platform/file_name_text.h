// File names as the programs hold them in text: every byte of a name as the file system has it
// survives the trip into a QString and back, also where the name is not valid UTF-8.
//
// Valid UTF-8 reads as usual. Each byte that is not part of valid UTF-8 is held as one of the
// code points U+DC80 to U+DCFF, a lone low surrogate that no valid text holds, and turns back
// into that byte. Names read from the command line, the settings file and the path box all go
// through this pair, and so does every name handed to the file system.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The name's bytes as text, keeping the bytes that are not valid UTF-8.
QString FileNameText(const QByteArray& native);
// The text's bytes for the file system: UTF-8, with each kept byte back as it was.
QByteArray NativeFileName(const QString& text);
// The program's arguments as FileNameText gives them, program name first.
QStringList ArgumentTexts(int argc, char** argv);
