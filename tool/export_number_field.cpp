/*
 * Parses the typed text afresh for each query and shows a red border while it does not fit. The
 * hint and the marking both ask number(), so they agree on what is valid.
 */
#include "tool/export_number_field.h"

#include <QLocale>
#include <cmath>

ExportNumberField::ExportNumberField(const QString& what, double low, double high, int decimals, double value)
    : what_(what), low_(low), high_(high), decimals_(decimals) {
  setNumber(value);
  connect(this, &QLineEdit::textChanged, this, &ExportNumberField::ShowValidity);
}

std::optional<double> ExportNumberField::number() const {
  const QString typed = text().trimmed();
  bool ok = false;
  // With zero decimals toInt() refuses "2.5"; otherwise the C locale reads a point as the decimal
  // sign, whatever the user's locale.
  const double value = decimals_ == 0 ? typed.toInt(&ok, 10) : QLocale::c().toDouble(typed, &ok);
  // A NaN would slip past both range comparisons, so it needs a test of its own.
  if (!ok || !std::isfinite(value) || value < low_ || value > high_) return std::nullopt;
  return value;
}

void ExportNumberField::setNumber(double value) {
  setText(decimals_ == 0 ? QString::number(static_cast<long long>(value))
                         : QLocale::c().toString(value, 'g', std::numeric_limits<double>::max_digits10));
  // setText() signals a change just when the text differs, and the constructor gets here before
  // connecting, so the marking is refreshed directly.
  ShowValidity();
}

QString ExportNumberField::hint() const {
  if (number()) return {};
  const QString kind = decimals_ == 0 ? QStringLiteral("a whole number") : QStringLiteral("a number");
  return QStringLiteral("%1 must be %2 from %3 to %4.")
      .arg(what_, kind, QLocale::c().toString(low_, 'g', 10), QLocale::c().toString(high_, 'g', 10));
}

void ExportNumberField::ShowValidity() {
  const bool valid = number().has_value();
  // The stylesheet marks the field; the property lets tests and styles see it.
  setProperty("invalid", !valid);
  setStyleSheet(valid ? QString() : QStringLiteral("QLineEdit { border: 2px solid #d00000; }"));
}
