#include "platform/module_path.h"

#include <unistd.h>

#include <vector>

#include "platform/file_name_text.h"

namespace {

// The kernel's name of the running program file, read whole however long the path is.
QString ReadProgramFileLink() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) return FileNameText(QByteArray(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

// Read as the program is loaded: once the program file is replaced or removed (a rebuild, an
// update), the kernel names a deleted file, yet the folder and the name the program was started
// from stay its own for the whole run.
const QString kPathAtStart = ReadProgramFileLink();

QString& Override() {
  static QString path;
  return path;
}

}  // namespace

QString ModuleFileName() {
  if (!Override().isEmpty()) return Override();
  return kPathAtStart;
}

void OverrideModuleFileName(const QString& path) { Override() = path; }
