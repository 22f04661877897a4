#include "render/sprite_problem_report.h"

#include <QCoreApplication>

#include "platform/file_name_text.h"

void SpriteProblemReport::Note(const QString& path, SpriteProblem problem) {
  if (path == lastPath_ && problem == lastProblem_) return;
  lastPath_ = path;
  lastProblem_ = problem;
  if (problem == SpriteProblem::kNone) return;
  const QString line = QCoreApplication::applicationName() + QStringLiteral(": sprite ") + path + QStringLiteral(": ") +
                       SpriteProblemText(problem) + QLatin1Char('\n');
  std::fputs(NativeFileName(line).constData(), out_);
  std::fflush(out_);
}
