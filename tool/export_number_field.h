// A number field of the Export Rotations dialog: a line of text that takes a number within a range
// and refuses all else visibly, never changing what was typed. Text that does not read, or reads
// out of range, marks the field invalid until it is mended.
#pragma once

#include <QLineEdit>
#include <optional>

class ExportNumberField : public QLineEdit {
 public:
  // `decimals` 0 takes whole numbers only; `what` names the field in the hint, e.g. "Frames".
  ExportNumberField(const QString& what, double low, double high, int decimals, double value);

  // The number typed, when it reads and lies within the range.
  std::optional<double> number() const;
  // number() as a whole number, for a field of whole numbers.
  int whole() const { return static_cast<int>(number().value_or(0)); }
  void setNumber(double value);
  // The one-line hint for a field that does not take its text, e.g. "Frames must be a whole number
  // from 2 to 360."; empty when it does.
  QString hint() const;

 private:
  void ShowValidity();

  QString what_;
  double low_;
  double high_;
  int decimals_;
};
