// A whole import through the factory, for the format given at build time.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TrelFuzz::initHost(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    TrelFuzz::importBytes(TREL_FUZZ_FORMAT, data, size);
    return 0;
}
