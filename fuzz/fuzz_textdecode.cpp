// libFuzzer target: see FuzzChecks.h.
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    fuzzcheck::require(fuzzcheck::checkTextDecoding(data, size));
    return 0;
}
