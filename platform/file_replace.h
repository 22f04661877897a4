// Replacing a file's contents so that a failure never loses what it held.
#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at `path` with `bytes`. Where `path` may be written is decided as
// ResolveWriteTarget decides (platform/write_target.h): links of other users are not followed, and
// nothing but a regular file is replaced.
//
// Where the folder takes new files, the bytes go to a temporary file beside the target (a hidden
// name of fixed length, so any name the file system takes can be saved) that takes the old file's
// place only once every byte has been written and flushed: a failure or a crash at any point,
// a full disk included, leaves the old file whole. A replaced file keeps its permissions; a new one
// gets those the process's umask allows.
//
// Where the folder refuses new files but the file itself may be written (a shared installation
// whose two files the administrator made writable for a user), the file is rewritten in place. The
// room for the new bytes is claimed before any old byte is overwritten (by fallocate, or where the
// file system has none by writing the part past the old end first), so a failure, a full disk
// included, leaves the old file whole; a crash while its bytes are being overwritten can leave it
// part new, part old.
//
// Before saving, what earlier, interrupted saves left in the target's folder is removed
// (RemoveLeftovers in platform/temporary_file.h). Nothing else is touched.
//
// Returns an empty text when the new bytes are in place, otherwise a short reason.
QString ReplaceFileContents(const QString& path, const QByteArray& bytes);

// Puts "<program>: cannot write <path>: <problem>" on standard error (ReportFileProblem), for the
// writers that have no other way to tell the user.
void ReportNotWritten(const QString& path, const QString& problem);
