// The file dialogs list and complete names without opening the files they show: a file whose read
// never ends must not freeze them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

#include "platform/file_dialog.h"
#include "tests/tool/answer_window.h"

namespace {

constexpr char kWatchedName[] = "notes.unknownext";

// Whether the kernel reported an open of `name` in the watched folder.
bool SawOpenOf(int watch, const QByteArray& name) {
  alignas(inotify_event) char buffer[8192];
  bool seen = false;
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & IN_OPEN) && event->len > 0 && name == event->name) seen = true;
      at += sizeof(inotify_event) + event->len;
    }
  }
  return seen;
}

// The dialog has listed the folder: its model knows the file and the file's type.
bool Listed(QFileDialog* dialog, const QString& path) {
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (!model) return false;
  const QModelIndex index = model->index(path);
  return index.isValid() && !model->type(index).isEmpty();
}

TEST(FileDialogTest, ListingAndCompletingAFolderOpensNoFile) {
  struct Case {
    const char* name;
    bool save;
  };
  for (const Case& c : {Case{"save dialog", true}, Case{"open dialog", false}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QString::fromLatin1(kWatchedName));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("some bytes whose type only their contents could tell\n");
    file.close();
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(), IN_OPEN), 0);

    bool listed = false;
    Answer<QFileDialog> answer([&](QFileDialog* dialog) {
      // The user types the folder into the name box, which lists it for completion.
      if (auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        QTest::keyClicks(nameBox, folder.path() + QLatin1Char('/'));
      }
      listed = QTest::qWaitFor([&] { return Listed(dialog, path); }, 20000);
      dialog->reject();
    });
    const QString all = QStringLiteral("All files (*)");
    if (c.save) {
      GetTypedSaveFileName(nullptr, all, folder.path(), {});
    } else {
      GetOpenFileName(nullptr, all, folder.path(), QString(), {});
    }
    EXPECT_TRUE(answer.shown());
    EXPECT_TRUE(listed);
    EXPECT_FALSE(SawOpenOf(watch, kWatchedName)) << "the dialog opened a file it only lists";
    ::close(watch);
  }
}

}  // namespace
