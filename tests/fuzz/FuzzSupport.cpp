// The start of every fuzz entry point: the log lines of hostile input go nowhere.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velmora::fuzz::quietLog();
  return 0;
}
