// Reader and writer of the private-profile text format used by the settings file: "[Section]" lines
// followed by "key=value" lines. Changes touch only the lines of the keys they set; every other line
// is kept byte for byte, line ending and any bytes that are not valid UTF-8 included.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

// The lines of one settings file, read whole into memory.
//
// Format, as read:
// - Lines end in "\n" or "\r\n"; text is UTF-8, and a UTF-8 byte-order mark before the first line is
//   skipped. Blanks are space, tab, carriage return, vertical tab and form feed.
// - A line whose first non-blank character is ';' is a comment.
// - A line whose first non-blank character is '[' starts a section; the name runs to the first ']'
//   (or the end of the line) and its surrounding blanks are dropped. The section lasts until the
//   next section line. Lines before the first section line belong to no section.
// - Any other line holding '=' is a key line: the key is the text before the first '=', the value
//   the text after it, both without surrounding blanks. Lines without '=' are not keys.
// - Section and key names match without regard to the case of the ASCII letters A-Z; any other
//   character matches only itself. The first matching section and, within it, the first matching
//   key win.
class ProfileDocument {
 public:
  // Most UTF-16 code units of a value that `value` returns; a longer value is cut to its first
  // kMaxValueLength units.
  static constexpr qsizetype kMaxValueLength = 259;
  // Larger files are not read: they load as unreadable.
  static constexpr qint64 kMaxFileBytes = qint64{64} << 20;

  // An empty document, as a missing file loads.
  ProfileDocument() = default;

  // Reads the file at `path`. A missing file gives an empty document. Anything else that is not a
  // regular file of at most kMaxFileBytes that can be read whole (a folder, a FIFO, a device, an
  // unreadable or oversized file) also gives an empty document, one that refuses to be saved, so
  // that what is there is never replaced by a document that does not hold it. Never blocks on a
  // FIFO or device.
  static ProfileDocument Load(const QString& path);

  // Writes the document to `path` as ReplaceFileContents does (platform/file_replace.h): through
  // a temporary file that replaces the old file only once it is written whole, so that a failure or
  // a crash leaves the old file as it was; or, where the folder takes no new file, by rewriting the
  // file in place, where a failure still leaves the old file but a crash while it is overwritten can
  // leave it part new, part old. Returns false, leaving nothing behind, when the document came from
  // a file that could not be read or when writing fails; a failed write says why on standard error.
  bool Save(const QString& path) const;

  // The value of `key` in `section`, with one pair of enclosing double quotes removed and cut to
  // kMaxValueLength code units; `defaultValue` when the section or the key is missing. A key with
  // an empty value gives an empty text.
  QString value(const QString& section, const QString& key, const QString& defaultValue) const;

  // Sets `key` in `section` to `value`, written as it stands after the '='. The first matching key
  // line keeps everything up to and including its '=' (the key's spelling and spacing in the file)
  // and its line ending, and gets the new value. A missing key gets a "key=value" line after the
  // last non-blank line of its section; a missing section gets a "[section]" line at the end of the
  // document. New lines end in "\r\n" when the document's first line ending is "\r\n", otherwise in
  // "\n". A line break in any of the three texts is written as a blank and a NUL ends the text, so
  // that each key stays on one line.
  void setValue(const QString& section, const QString& key, const QString& value);

 private:
  struct SectionRange {
    std::size_t header;  // index of the section line
    std::size_t end;     // index one past the section's last line
  };
  struct KeyLine {
    std::size_t index;
    qsizetype valueStart;  // offset just past the line's first '='
  };

  std::optional<SectionRange> findSection(QByteArrayView name) const;
  std::optional<KeyLine> findKey(const SectionRange& range, QByteArrayView name) const;
  QByteArrayView newLineEnding() const;
  void insertLine(std::size_t index, QByteArray text);

  std::vector<QByteArray> lines_;  // each with its own line ending, the last one possibly without
  bool saveAllowed_ = true;
};
