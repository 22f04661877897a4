// The "Preview animation" rows of the Export Rotations dialog: whether the export also writes a
// looping animation of its frames, the animation's file (.gif, .png or .webp) and how long each
// frame shows, with a note when a GIF cannot keep that time exactly.
#pragma once

#include <QObject>
#include <QString>

#include "sheet/rotation_export.h"

class ExportNumberField;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;

class PreviewFields : public QObject {
  Q_OBJECT

 public:
  // Starts as the last export of this run left the fields, at first unticked with a GIF named
  // after `output` and 50 ms a frame.
  PreviewFields(const QString& output, QWidget* dialog);

  void AddRowsTo(QFormLayout& form);
  // Names the preview after the output, NAME-preview.gif beside it, until a file is typed.
  void FollowOutput(const QString& output);
  // The preview the fields ask for, into `request`; nothing while the box is unticked.
  void AddTo(RotationExport& request) const;
  // A one-line hint while the fields ask for a preview that cannot be written; empty otherwise.
  QString hint() const;
  // Keeps the fields for the next dialog of this run, after an export.
  void Keep() const;

 signals:
  void changed();

 private:
  void Update();

  QCheckBox* write_;
  QLineEdit* file_;
  ExportNumberField* frameMs_;
  QLabel* note_;
  bool followsOutput_;
};
