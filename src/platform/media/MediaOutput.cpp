/*
 * Holds the process-wide output choice in one atomic, which starts as Device.
 */
#include "platform/media/MediaOutput.h"

#include <atomic>

namespace velmora {

namespace {
std::atomic<MediaOutput> gOutput{MediaOutput::Device};
}

void setMediaOutput(MediaOutput output) { gOutput = output; }
MediaOutput mediaOutput() { return gOutput; }

}  // namespace velmora
