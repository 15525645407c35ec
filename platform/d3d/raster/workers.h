// The rasterizer's worker threads. A job comes in parts that the calling
// thread and the workers claim one at a time until none is left, so that a
// worker the system keeps waiting delays the job by at most one part. A job
// may also be started and left to the workers while the caller goes on; the
// caller takes the parts still unclaimed when it waits for it. One job at a
// time: a new one waits for the one started before. Between
// jobs the workers spin for a moment (the draws of a frame come in quick
// succession), then sleep until the next job.
#pragma once

#include "platform/host/part_jobs.h"

namespace platform::d3d::raster {

using host::PartJob;

// The threads a job may use, the caller included (at least 1).
int WorkerThreads();
// Sets that number (1: the caller alone), after drawing what is queued. Not
// while a job runs.
void SetWorkerThreads(int threads);
// Runs job(context, part) once for each part 0..parts-1 and returns when all
// are done; parts may run at the same time on different threads.
void RunInParts(PartJob job, void *context, int parts);
// Starts job(context, part) for each part on the workers and returns at once
// (with one thread, or one part, the job runs in WaitForParts). The context
// must stay valid until WaitForParts.
void StartInParts(PartJob job, void *context, int parts);
// Returns when the job started last is done (at once if there is none).
void WaitForParts();
// True between StartInParts and WaitForParts.
bool PartsUnderway();

} // namespace platform::d3d::raster
