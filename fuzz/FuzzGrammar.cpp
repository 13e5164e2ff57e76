// The DXF grammar with the entity collector over arbitrary bytes.
#include "DXFGrammar.h"
#include "BasicProcessor.h"
#include "ZelCore/HostRecord.h"

#include <cstring>

namespace {

// The collector without a build: only the tree matters here.
class Collector : public ZelSystem::DXF::BasicProcessor {};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    ZelSystem::HostRecord::instance().clear();  // every input starts with an empty record
    char const* first = reinterpret_cast<char const*>(data);
    void const* nul = std::memchr(first, '\0', size);
    char const* last = nul ? static_cast<char const*>(nul) : first + size;
    Collector collector;
    ZelSystem::DXF::Grammar grammar(&collector);
    grammar.parse(first, last);
    return 0;
}
