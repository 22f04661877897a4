// File names in the file system's own bytes, which need not be valid UTF-8, held in text without
// loss: each byte that is not part of a valid UTF-8 sequence stands as the lone surrogate
// U+DC80..U+DCFF, which valid UTF-8 can never give. Text without such surrogates converts exactly
// as QFile::encodeName and QFile::decodeName convert it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a name of the file system, its invalid bytes kept as surrogates.
QString NameFromNative(const QByteArray& native);
// The bytes of a name that NameFromNative gave, or of any other text in UTF-8.
QByteArray NativeName(const QString& name);
// The program's arguments, its name first, each as NameFromNative gives it.
QStringList ArgumentNames(int argc, char** argv);
