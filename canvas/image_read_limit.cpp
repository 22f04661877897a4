/*
 * Registers a startup hook that sets Qt's process-wide image allocation limit.
 */
#include "canvas/image_read_limit.h"

#include <QCoreApplication>
#include <QImageReader>

namespace {

void LimitImageReading() { QImageReader::setAllocationLimit(kImageReadLimitMiB); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(LimitImageReading)
