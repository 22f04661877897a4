// The settings file's reader and writer on any file content: the input is written as the settings
// file, loaded, read key by key, saved unchanged, then given the tool's keys and saved again.
// What must hold:
// - a load and a save without changes give back the file byte for byte;
// - after setting the keys, every line of the old file is still there, in order and byte for byte,
//   except the lines of the keys set, which keep everything up to their '=' and their line ending;
//   the only new lines are those keys' lines and their section lines (and a last line that had no
//   line ending gets one when a line is added after it);
// - the saved file, loaded again, gives each key the value set.
#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tool/profile_file.h"

namespace {

const QString kAll = QStringLiteral("All");
const QString kOther = QStringLiteral("Other");
const QStringList kToolKeys = {"Left",      "Top",         "Width",        "Height",  "FileName",     "SpriteLeft",
                               "SpriteTop", "SpriteRight", "SpriteBottom", "Theta",   "XTarget",      "YTarget",
                               "Centered",  "AutoClear",   "TColor",       "BGColor", "ShowOutlines", "Zoom"};
const QString kOtherKey = QStringLiteral("Note");
constexpr QByteArrayView kMarkStem = "rotamark-fuzz-mark-";

// The value set for the i-th key: a text the input is checked not to hold, so that every line that
// holds it was written by the setting.
QByteArray Mark(int index) { return kMarkStem.toByteArray() + QByteArray::number(100 + index) + ';'; }

struct KeySet {
  QString section;
  QString key;
  QByteArray value;
};

std::vector<KeySet> KeysToSet() {
  std::vector<KeySet> keys;
  for (int i = 0; i < kToolKeys.size(); ++i) keys.push_back({kAll, kToolKeys[i], Mark(i)});
  keys.push_back({kOther, kOtherKey, Mark(static_cast<int>(kToolKeys.size()))});
  return keys;
}

// The file's lines, each with its '\n' if it has one. Read by cutting the file at every '\n' and
// giving each piece but the last its '\n' back, a way of its own, so that a fault in the reader's
// line splitting shows as a difference.
std::vector<QByteArray> Lines(const QByteArray& bytes) {
  const QList<QByteArray> pieces = bytes.split('\n');  // one more piece than there are '\n'
  std::vector<QByteArray> lines;
  for (qsizetype i = 0; i + 1 < pieces.size(); ++i) lines.push_back(pieces[i] + '\n');
  if (!pieces.last().isEmpty()) lines.push_back(pieces.last());
  return lines;
}

QByteArrayView Ending(QByteArrayView line) {
  if (line.endsWith("\r\n")) return line.last(2);
  if (line.endsWith('\n')) return line.last(1);
  return {};
}

bool IsLineEnding(QByteArrayView text) { return text == "\n" || text == "\r\n"; }

// Whether `line` is one the setting adds: a section line of ours or a "key=value" line of ours.
bool IsAddedLine(QByteArrayView line, const std::vector<KeySet>& keys) {
  const QByteArrayView ending = Ending(line);
  if (!IsLineEnding(ending)) return false;
  const QByteArrayView text = line.chopped(ending.size());
  for (const KeySet& k : keys) {
    if (text == ('[' + k.section.toUtf8() + ']') || text == (k.key.toUtf8() + '=' + k.value)) return true;
  }
  return false;
}

bool SameNameIgnoringAsciiCase(QByteArrayView a, QByteArrayView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Whether `now` is the old key line `before` with a value of ours after its first '=', ending as
// it did (or, for a last line without an ending, with one added).
bool IsRewrittenKeyLine(QByteArrayView before, QByteArrayView now, const std::vector<KeySet>& keys, bool isLast) {
  const qsizetype equals = before.indexOf('=');
  if (equals < 0) return false;
  const QByteArrayView kept = before.first(equals + 1);
  const QByteArrayView name = before.first(equals).trimmed();
  const QByteArrayView ending = Ending(before);
  for (const KeySet& k : keys) {
    if (!SameNameIgnoringAsciiCase(name, k.key.toUtf8())) continue;
    const QByteArray start = kept.toByteArray() + k.value;
    if (now == start + ending.toByteArray()) return true;
    if (isLast && ending.isEmpty() && now.startsWith(start) && IsLineEnding(now.sliced(start.size()))) return true;
  }
  return false;
}

// Walks the old and the new lines side by side; returns a description of the first line that
// breaks the rules, or nothing.
std::optional<QString> FirstForeignLineChanged(const QByteArray& before, const QByteArray& after,
                                               const std::vector<KeySet>& keys) {
  const std::vector<QByteArray> old = Lines(before);
  const std::vector<QByteArray> now = Lines(after);
  std::size_t i = 0, j = 0;
  while (i < old.size() || j < now.size()) {
    const bool isLast = i + 1 == old.size();
    if (i < old.size() && j < now.size()) {
      const QByteArray& o = old[i];
      const QByteArray& n = now[j];
      const bool endingAdded = isLast && Ending(o).isEmpty() && n.startsWith(o) && IsLineEnding(n.sliced(o.size()));
      if (n == o || endingAdded || IsRewrittenKeyLine(o, n, keys, isLast)) {
        ++i, ++j;
        continue;
      }
    }
    if (j < now.size() && IsAddedLine(now[j], keys)) {
      ++j;
      continue;
    }
    return QStringLiteral("old line %1 \"%2\", new line %3 \"%4\"")
        .arg(i)
        .arg(QString::fromUtf8(i < old.size() ? old[i].left(120) : QByteArray("<end>")))
        .arg(j)
        .arg(QString::fromUtf8(j < now.size() ? now[j].left(120) : QByteArray("<end>")));
  }
  return std::nullopt;
}

void CheckReadsBounded(const ProfileDocument& document) {
  for (const QString& key : kToolKeys) {
    FUZZ_CHECK(document.value(kAll, key, QString()).size() <= ProfileDocument::kMaxValueLength, key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QString path = ScratchPath(QStringLiteral("rotamark.ini"));
  static const QString copyPath = ScratchPath(QStringLiteral("copy.ini"));
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  WriteFileBytes(path, data, size);

  ProfileDocument document = ProfileDocument::Load(path);
  CheckReadsBounded(document);
  FUZZ_CHECK(document.Save(copyPath), QStringLiteral("an unchanged document could not be saved"));
  FUZZ_CHECK(ReadFileBytes(copyPath) == input, QStringLiteral("an unchanged save changed the file"));
  if (input.contains(kMarkStem)) return 0;

  const std::vector<KeySet> keys = KeysToSet();
  for (const KeySet& k : keys) document.setValue(k.section, k.key, QString::fromUtf8(k.value));
  FUZZ_CHECK(document.Save(path), QStringLiteral("the changed document could not be saved"));
  const QByteArray written = ReadFileBytes(path);
  const std::optional<QString> changed = FirstForeignLineChanged(input, written, keys);
  FUZZ_CHECK(!changed, *changed);

  const ProfileDocument reloaded = ProfileDocument::Load(path);
  for (const KeySet& k : keys) {
    FUZZ_CHECK(written.count(k.value) == 1, k.key + QStringLiteral(" is written other than once"));
    const QString got = reloaded.value(k.section, k.key, QStringLiteral("<missing>"));
    FUZZ_CHECK(got == QString::fromUtf8(k.value), k.key + QStringLiteral(" reads back as ") + got);
  }
  return 0;
}
