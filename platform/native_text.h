// File names in the file system's own bytes, carried as text without loss. Linux names are bytes;
// those that are not valid UTF-8 would turn into U+FFFD in a QString and no longer name their file.
// Each byte outside a valid UTF-8 sequence becomes the lone low surrogate U+DC80 + (byte - 0x80)
// instead (as Python's "surrogateescape" does), which no valid UTF-8 text holds, and turns back
// into that byte on the way out.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The bytes as text: valid UTF-8 as its characters, every other byte as its escape.
QString TextFromNativeBytes(QByteArrayView bytes);
// The text as bytes: characters in UTF-8, escapes as the bytes they stand for. A lone surrogate
// that is no escape becomes "?", as in Qt's own UTF-8.
QByteArray NativeBytesFromText(const QString& text);
