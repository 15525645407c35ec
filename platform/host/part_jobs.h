// Work split into parts that may run on several threads at once: the
// rasterizer's workers run such jobs, and the host's presentation and
// DirectDraw's copies hand theirs to whoever runs them.
#pragma once

namespace platform::host {

// One part of a job: job(context, part).
using PartJob = void (*)(void *context, int part);
// Runs job(context, part) once for each part 0..parts-1, perhaps several at
// once on other threads, and returns when all are done.
using PartRunner = void (*)(PartJob job, void *context, int parts);

} // namespace platform::host
