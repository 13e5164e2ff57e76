#include "DXFGrammar.h"

namespace ZelSystem {
namespace DXF {

Grammar::Result Grammar::parse(char const* first, char const* last) const
{
    (void)first;
    (void)last;
    return Result();
}

} // namespace DXF
} // namespace ZelSystem
