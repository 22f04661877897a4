// A large picture's zlib stream for a PNG file, deflated in stripes that threads compress side by
// side, each on its own, and joined into one stream.
#pragma once

#include <QImage>
#include <cstddef>
#include <functional>

// Takes the bytes of a zlib stream, or of a file, in order as they are made.
using ByteTaker = std::function<bool(const char* bytes, std::size_t size)>;

// A picture of more filtered bytes than this is deflated in stripes; below it, in one step.
constexpr std::size_t kStripedFromBytes = 8 << 20;

// The zlib stream of the filtered rows of `argb` (Format_ARGB32), deflated in stripes on `jobs`
// threads, to `take`: each stripe as soon as it and those before it are done, from whichever
// thread is free to pass it on, so that what `take` does with it overlaps the deflating of the
// others. The same bytes for any number of threads. False when memory runs out or `take` fails.
bool DeflateStripesTo(const QImage& argb, int jobs, const ByteTaker& take);
