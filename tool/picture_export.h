// The canvas as the user sees it, written to an image file or put on the clipboard.
#pragma once

#include <QImage>
#include <QString>

// The part of the canvas's picture that the main window shows; null when it shows none.
QImage VisibleCanvasPicture();
// Whether the window shows some of the canvas, so there is a picture to save or copy.
bool CanExportPicture();

// Writes `picture` to `path`: JPEG for a .jpg or .jpeg name, BMP for .bmp, PNG for .png; a name
// with any other suffix or none is refused, so no file holds a format its name does not say. The file
// is saved as ReplaceFileContents saves, so a failure leaves any file there whole. Returns an empty
// text on success, else why it failed.
QString WritePictureFile(const QImage& picture, const QString& path);

// Asks for a file name in Qt's own save dialog, starting in the folder last used in this run (at
// first the user's Pictures folder, or home), and
// writes the visible canvas there in the file type chosen in the dialog, unless the name's own
// suffix names one; a failure is shown in a message box.
void SavePictureAs();
// Puts the visible canvas on the clipboard as an image.
void CopyPicture();
