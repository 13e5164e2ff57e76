// The grade rule table parser over arbitrary bytes, then its queries.
#include "Grading/RuleTable.h"

#include "TrelDB/Grading.h"
#include "ZelCore/HostRecord.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    ZelSystem::HostRecord::instance().clear();  // every input starts with an empty record
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<char const*>(data), int(size));
    QBuffer device(&bytes);
    ZelSystem::DXF::RuleTable table;
    if (table.parse(device, 1.0)) {
        QList<ZelSystem::SizeNumber> const sizes = table.gradingNest().sizeNumberList();
        for (int rule = -2; rule < 8; ++rule)
            if (table.ruleExist(rule)) {
                for (ZelSystem::SizeNumber const& s : sizes)
                    (void)table.offset(rule, s);
                (void)table.offset(rule, ZelSystem::SizeNumber(-1));
            }
    }
    return 0;
}
