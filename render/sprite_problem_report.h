// One line on standard error when a sprite cannot be stamped: which file and why, once per change
// of file or reason, however often the same sprite is stamped.
#pragma once

#include <QString>
#include <cstdio>

#include "render/sprite_problem.h"

class SpriteProblemReport {
 public:
  explicit SpriteProblemReport(std::FILE* out = stderr) : out_(out) {}

  // After a stamp of `path` that gave `problem`: writes "program: sprite PATH: REASON" when the
  // file or the problem differs from the last noted; kNone writes nothing but counts as a change,
  // so the next problem is told again.
  void Note(const QString& path, SpriteProblem problem);

 private:
  std::FILE* out_;
  QString lastPath_;
  SpriteProblem lastProblem_ = SpriteProblem::kNone;
};
