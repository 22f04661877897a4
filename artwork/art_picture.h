// A finished picture together with the file stem it is saved under.
#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace art {

struct NamedPicture {
  QString stem;  // file name without ".png", lower case
  QImage image;
};

using PictureList = std::vector<NamedPicture>;

}  // namespace art
