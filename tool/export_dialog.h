// The "Export Rotations" dialog: asks how to turn the current sprite into a rotation sheet and
// writes it.
#pragma once

#include <QDialog>

#include "sheet/rotation_export.h"

class ExportNumberField;
class PreviewFields;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class ExportRotationsDialog : public QDialog {
 public:
  // Starts with 16 frames, the angle the label shows, clockwise, the tool's zoom, the JSON array
  // description, no padding and the output last used in this run (at first a sheet named after the
  // sprite, beside it).
  explicit ExportRotationsDialog(QWidget* owner);

  // The export the fields describe, for the tool's sprite and transparent colour.
  RotationExport Request() const;

 private:
  void SetUpFields();
  void LayOut();
  void Connect();
  void Browse();
  // Writes the files, showing a progress window with Cancel when that takes a while; success
  // closes the dialog, a failure or a cancel shows its reason and keeps it open.
  void Export();
  void ShowProblem(const QString& text);
  // Greys Export, with a one-line hint, while a field does not take its text or nothing is to be
  // written; any change clears the last failure's reason.
  void FieldsChanged();
  // The fields that refuse what they cannot take.
  QList<ExportNumberField*> NumberFields() const;

  QLabel* sprite_;
  ExportNumberField* frames_;
  ExportNumberField* first_;
  QComboBox* direction_;
  ExportNumberField* zoom_;
  QCheckBox* pixelArt_;
  QComboBox* description_;
  ExportNumberField* padding_;
  QCheckBox* powerOfTwo_;
  QLineEdit* output_;
  QCheckBox* writeSheet_;
  QCheckBox* writeFrames_;
  PreviewFields* preview_;
  QLabel* hint_;
  QLabel* problem_;
  QPushButton* browse_;
  QPushButton* exportButton_;
  QDialogButtonBox* buttons_;
};

// Opens the dialog window-modal over the main window, or raises it when it is open already; it
// goes when it closes.
void OpenExportRotationsDialog();
// Whether the tool's sprite path names a file, so that there is something to export.
bool CanExportRotations();
