#include "platform/file_dialog.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPointer>

#include "platform/owned_dialog.h"

namespace {

// Icons and type names from the entry's kind and its name only. Qt's own provider reads a file's
// first bytes to tell its type, and a file whose read never ends (/proc/kmsg, read as root) froze
// the dialog as soon as its folder was listed or completed; the dialog now only lists folders.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override {
    return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Folder");
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
  }
};

QFileDialog* NewFileDialog(QFileDialog* dialog, QFileDialog::AcceptMode mode, const QString& filters,
                           const QString& initialFolder) {
  KeepDialogStateToTheRun();
  static NameOnlyIconProvider iconProvider;
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setIconProvider(&iconProvider);
  dialog->setAcceptMode(mode);
  dialog->setNameFilter(filters);
  dialog->setDirectory(initialFolder);
  return dialog;
}

// Qt shows a name whose folder does not exist relative to the folder the dialog stays in, which
// drops the leading '/' of an absolute one; the name box shows such a name as it is.
void ShowNameWithAMissingFolderWhole(QFileDialog& dialog, const QString& name) {
  const QFileInfo info(name);
  if (!info.isAbsolute() || info.absoluteDir().exists()) return;
  if (auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) nameBox->setText(name);
}

// The suffixes of one filter entry, "Description (*.a *.b)": a, b.
QStringList FilterSuffixes(const QString& filter) {
  const qsizetype open = filter.lastIndexOf(u'(');
  const qsizetype close = filter.lastIndexOf(u')');
  QStringList suffixes;
  if (open < 0 || close < open) return suffixes;
  for (const QString& pattern : filter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts)) {
    if (pattern.startsWith(QLatin1String("*."))) suffixes << pattern.mid(2).toLower();
  }
  return suffixes;
}

// A save dialog in which the chosen file type gives the suffix of a name that has none of the
// types' suffixes. The name is completed before the dialog accepts it, so that replacing an
// existing file is confirmed for the name that is really written.
class TypedSaveDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = nameBox ? nameBox->text().trimmed() : QString();
    if (!typed.isEmpty() && !QFileInfo(directory(), typed).isDir() && !KnownSuffix(typed)) {
      const QStringList chosen = FilterSuffixes(selectedNameFilter());
      if (!chosen.isEmpty()) nameBox->setText(typed + QLatin1Char('.') + chosen.first());
    }
    QFileDialog::accept();
  }

 private:
  bool KnownSuffix(const QString& name) const {
    const QString suffix = QFileInfo(name).suffix().toLower();
    for (const QString& filter : nameFilters()) {
      if (FilterSuffixes(filter).contains(suffix)) return true;
    }
    return false;
  }
};

// Runs the dialog and returns the file chosen, or an empty text; the dialog is gone afterwards.
QString RunFileDialog(QPointer<QFileDialog> dialog, HWND owner, QPoint offset) {
  const bool chosen = RunOwnedDialog(dialog, owner, offset);
  const QString path = chosen && dialog ? dialog->selectedFiles().value(0) : QString();
  delete dialog;
  return path;
}

}  // namespace

QString GetOpenFileName(HWND owner, const QString& filter, const QString& initialFolder, const QString& initialName,
                        QPoint offset) {
  QFileDialog* dialog = NewFileDialog(new QFileDialog(owner), QFileDialog::AcceptOpen, filter, initialFolder);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->selectFile(initialName);
  ShowNameWithAMissingFolderWhole(*dialog, initialName);
  return RunFileDialog(dialog, owner, offset);
}

QString GetSaveFileName(HWND owner, const QString& filters, const QString& defaultSuffix, const QString& initialFolder,
                        QPoint offset) {
  QFileDialog* dialog = NewFileDialog(new QFileDialog(owner), QFileDialog::AcceptSave, filters, initialFolder);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(defaultSuffix);
  return RunFileDialog(dialog, owner, offset);
}

QString GetTypedSaveFileName(HWND owner, const QString& filters, const QString& initialFolder, QPoint offset) {
  QFileDialog* dialog = NewFileDialog(new TypedSaveDialog(owner), QFileDialog::AcceptSave, filters, initialFolder);
  dialog->setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(dialog, owner, offset);
}
