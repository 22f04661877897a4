// The "Export Rotations" dialog: asks how to turn the current sprite into a rotation sheet and
// writes it.
#pragma once

#include <QDialog>

#include "sheet/rotation_export.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class ExportRotationsDialog : public QDialog {
 public:
  // Starts with 16 frames, the angle the label shows, clockwise, the tool's zoom and the output
  // last used in this run (at first a sheet named after the sprite, beside it).
  explicit ExportRotationsDialog(QWidget* owner);

  // The export the fields describe, for the tool's sprite and transparent colour.
  RotationExport Request() const;

 private:
  void SetUpFields();
  void LayOut();
  void Connect();
  void Browse();
  // Writes the files; success closes the dialog, a failure shows its reason and keeps it open.
  void Export();
  void UpdateExportButton();

  QLabel* sprite_;
  QSpinBox* frames_;
  QDoubleSpinBox* first_;
  QComboBox* direction_;
  QSpinBox* zoom_;
  QLineEdit* output_;
  QCheckBox* writeSheet_;
  QCheckBox* writeFrames_;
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
