// Counts the steps of a long export for whoever shows its progress, and carries a cancel back.
#pragma once

#include <QString>
#include <functional>

// How far an export has come: `done` of `total` steps. Returning false cancels it.
using ExportProgress = std::function<bool(int done, int total)>;

class ProgressSteps {
 public:
  ProgressSteps(ExportProgress report, int total) : report_(std::move(report)), total_(total) {}

  // Counts one step done; false once the export is cancelled.
  bool Step() {
    ++done_;
    if (report_ && !cancelled_) cancelled_ = !report_(done_, total_);
    return !cancelled_;
  }
  bool cancelled() const { return cancelled_; }

  static QString CancelledReason() { return QStringLiteral("the export was cancelled"); }

 private:
  ExportProgress report_;
  int total_;
  int done_ = 0;
  bool cancelled_ = false;
};
