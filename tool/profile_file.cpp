/*
 * Loads a settings file as a list of raw lines, answers lookups by parsing those lines on demand,
 * and saves by joining them again. Nothing parsed is stored: findSection and findKey return
 * indexes and offsets into the lines, which hold only until the lines change. setValue replaces
 * the bytes after a key's '=' or inserts a line, so other lines go back as they came, save for an
 * ending added to an unterminated last line. Load notes an unreadable file in saveAllowed_, which
 * Save checks before it writes.
 */
#include "tool/profile_file.h"

#include "platform/file_name_text.h"
#include "platform/file_replace.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace {

enum class LineKind { kOther, kSection, kKey };

// `name` is a view into the parsed line and is valid only as long as that line is unchanged.
struct ParsedLine {
  LineKind kind = LineKind::kOther;
  QByteArrayView name;
  qsizetype valueStart = 0;  // key lines: offset just past the first '='
};

constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";

// The "\r\n" or "\n" that ends the line, empty for a last line without one.
QByteArrayView LineEnding(QByteArrayView line) {
  if (line.endsWith("\r\n")) return line.last(2);
  if (line.endsWith('\n')) return line.last(1);
  return {};
}

// Offsets count from the true start of the line, any byte-order mark included: "Zoom = 100" gives
// the name "Zoom" and valueStart 6.
ParsedLine ParseLine(QByteArrayView line, bool isFirstLine) {
  const qsizetype start = isFirstLine && line.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
  line.chop(line.endsWith('\n') ? 1 : 0);
  const QByteArrayView text = line.sliced(start).trimmed();
  if (text.startsWith('[')) {
    const QByteArrayView inside = text.sliced(1);
    const qsizetype close = inside.indexOf(']');
    return {LineKind::kSection, (close < 0 ? inside : inside.first(close)).trimmed(), 0};
  }
  // The search runs on `line` rather than the trimmed `text`, so that the offset can be used on
  // the stored line. A comment takes the -1 path even when it holds an '='.
  const qsizetype equals = text.startsWith(';') ? -1 : line.indexOf('=', start);
  if (equals < 0) return {};
  return {LineKind::kKey, line.sliced(start, equals - start).trimmed(), equals + 1};
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The form of std::equal with both ends also compares lengths, so a name does not match a longer
// one that begins with it.
bool SameName(QByteArrayView a, QByteArrayView b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The text as UTF-8 on one line, bytes of a file name kept as they were: it ends at a NUL, and
// line breaks become blanks.
QByteArray SingleLineUtf8(QString text) {
  const qsizetype nul = text.indexOf(QChar(u'\0'));
  if (nul >= 0) text.truncate(nul);
  return NativeFileName(text.replace(u'\r', u' ').replace(u'\n', u' '));
}

// ParseLine trims the names it reads, so the names asked for are trimmed too; otherwise " Zoom"
// would never be found and each setValue would add another line.
QByteArray NameUtf8(const QString& name) { return SingleLineUtf8(name).trimmed(); }

QString ValueText(QByteArrayView line, qsizetype valueStart) {
  line.chop(line.endsWith('\n') ? 1 : 0);
  QByteArrayView raw = line.sliced(valueStart).trimmed();
  // Blanks are trimmed before the quotes come off, so those inside the quotes survive. The size
  // check leaves a lone quote as it is.
  if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.sliced(1, raw.size() - 2);
  QString text = FileNameText(raw.toByteArray());
  if (text.size() > ProfileDocument::kMaxValueLength) {
    text.truncate(ProfileDocument::kMaxValueLength);
    // Never leave half of a surrogate pair at the cut.
    if (text.back().isHighSurrogate()) text.chop(1);
  }
  return text;
}

// "a\nb" gives "a\n" and "b", and an empty file gives no lines. Joining the pieces yields the same
// bytes again, which Save relies on.
std::vector<QByteArray> SplitLines(const QByteArray& bytes) {
  std::vector<QByteArray> lines;
  for (qsizetype start = 0; start < bytes.size();) {
    const qsizetype newline = bytes.indexOf('\n', start);
    const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
    lines.push_back(bytes.sliced(start, end - start));
    start = end;
  }
  return lines;
}

// Reads an open file to its end. False when it is not a regular file (it may have been replaced
// since the path was checked), holds more than kMaxFileBytes or a read fails.
bool ReadOpenFile(int fd, QByteArray& bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  constexpr qsizetype kChunkBytes = qsizetype{1} << 16;
  // The reported size is just a hint for the reservation; the loop below enforces the limit on
  // what is really read, even if the file grows meanwhile.
  bytes.reserve(std::min<qsizetype>(info.st_size, ProfileDocument::kMaxFileBytes) + kChunkBytes);
  for (;;) {
    const qsizetype used = bytes.size();
    if (used > ProfileDocument::kMaxFileBytes) return false;
    bytes.resize(used + kChunkBytes);
    const ssize_t got = ::read(fd, bytes.data() + used, static_cast<size_t>(kChunkBytes));
    // Cuts the buffer back to the bytes received; a failed read returns -1 and so adds none.
    bytes.resize(used + std::max<qsizetype>(got, 0));
    if (got == 0) return true;
    if (got < 0 && errno != EINTR) return false;
  }
}

enum class ReadOutcome { kRead, kMissing, kUnreadable };

ReadOutcome ReadRegularFile(const QString& path, QByteArray& bytes) {
  // The system calls stop at a NUL, so such a path would reach a different file from the one
  // named.
  if (path.contains(QChar(u'\0'))) return ReadOutcome::kUnreadable;
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  if (::stat(native.constData(), &info) != 0) {
    // These two errors mean that no file is there. After any other, such as a denied folder, one
    // may exist, and treating it as missing would let Save replace it.
    return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::kMissing : ReadOutcome::kUnreadable;
  }
  // Checked before opening, since merely opening a FIFO or a device can block or act on it; the
  // non-blocking open and the second check on the open file cover a swap in between.
  if (!S_ISREG(info.st_mode)) return ReadOutcome::kUnreadable;
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ReadOutcome::kUnreadable;
  const bool whole = ReadOpenFile(fd, bytes);
  ::close(fd);
  return whole ? ReadOutcome::kRead : ReadOutcome::kUnreadable;
}

}  // namespace

ProfileDocument ProfileDocument::Load(const QString& path) {
  ProfileDocument document;
  QByteArray bytes;
  switch (ReadRegularFile(path, bytes)) {
    case ReadOutcome::kRead: document.lines_ = SplitLines(bytes); break;
    case ReadOutcome::kMissing: break;
    case ReadOutcome::kUnreadable: document.saveAllowed_ = false; break;
  }
  return document;
}

bool ProfileDocument::Save(const QString& path) const {
  if (!saveAllowed_) return false;
  QByteArray bytes;
  for (const QByteArray& line : lines_) bytes += line;
  const QString problem = ReplaceFileContents(path, bytes);
  if (!problem.isEmpty()) ReportNotWritten(path, problem);
  return problem.isEmpty();
}

QString ProfileDocument::value(const QString& section, const QString& key, const QString& defaultValue) const {
  const std::optional<SectionRange> range = findSection(NameUtf8(section));
  if (!range) return defaultValue;
  const std::optional<KeyLine> found = findKey(*range, NameUtf8(key));
  if (!found) return defaultValue;
  return ValueText(lines_[found->index], found->valueStart);
}

void ProfileDocument::setValue(const QString& section, const QString& key, const QString& value) {
  const QByteArray sectionName = NameUtf8(section);
  const QByteArray keyName = NameUtf8(key);
  const QByteArray valueText = SingleLineUtf8(value);
  std::optional<SectionRange> range = findSection(sectionName);
  if (!range) {
    insertLine(lines_.size(), '[' + sectionName + ']');
    // The new section is its header alone: after three existing lines it is {3, 4}, so findKey
    // finds nothing and the key goes in at index 4.
    range = SectionRange{lines_.size() - 1, lines_.size()};
  }
  if (const std::optional<KeyLine> found = findKey(*range, keyName)) {
    QByteArray& line = lines_[found->index];
    // Built apart from `line`, because LineEnding returns a view into it. Setting 150 on "Zoom =
    // 100\r\n" gives "Zoom =150\r\n".
    QByteArray replaced = line.first(found->valueStart);
    replaced.append(valueText).append(LineEnding(line));
    line = std::move(replaced);
    return;
  }
  // Starting at the header covers a section with no filled lines. With the header at 4, keys at 5
  // and 6 and a blank line at 7, the new key goes in at 7 and the blank still parts it from the
  // next section.
  std::size_t lastFilled = range->header;
  for (std::size_t i = range->header + 1; i < range->end; ++i) {
    if (!QByteArrayView(lines_[i]).trimmed().isEmpty()) lastFilled = i;
  }
  insertLine(lastFilled + 1, keyName + '=' + valueText);
}

std::optional<ProfileDocument::SectionRange> ProfileDocument::findSection(QByteArrayView name) const {
  std::optional<SectionRange> found;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const ParsedLine line = ParseLine(lines_[i], i == 0);
    if (line.kind != LineKind::kSection) continue;
    // Any section line ends the range, even one that repeats the name, so a later section of the
    // same name is never searched.
    if (found) {
      found->end = i;
      return found;
    }
    if (SameName(line.name, name)) found = SectionRange{i, lines_.size()};
  }
  return found;
}

std::optional<ProfileDocument::KeyLine> ProfileDocument::findKey(const SectionRange& range, QByteArrayView name) const {
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    // The search starts past a header, so it never reaches the document's first line and has no
    // byte-order mark to skip.
    const ParsedLine line = ParseLine(lines_[i], false);
    if (line.kind == LineKind::kKey && SameName(line.name, name)) return KeyLine{i, line.valueStart};
  }
  return std::nullopt;
}

QByteArrayView ProfileDocument::newLineEnding() const {
  for (const QByteArray& line : lines_) {
    const QByteArrayView ending = LineEnding(line);
    // The literals outlive changes to lines_, which a view into a stored line would not.
    if (!ending.isEmpty()) return ending.size() == 2 ? QByteArrayView("\r\n") : QByteArrayView("\n");
  }
  return "\n";
}

void ProfileDocument::insertLine(std::size_t index, QByteArray text) {
  const QByteArrayView ending = newLineEnding();
  // Without this, a new line after an unterminated "Zoom=100" would run on from its value.
  if (index > 0 && LineEnding(lines_[index - 1]).isEmpty()) lines_[index - 1].append(ending);
  text.append(ending);
  lines_.insert(std::next(lines_.begin(), static_cast<std::ptrdiff_t>(index)), std::move(text));
}
