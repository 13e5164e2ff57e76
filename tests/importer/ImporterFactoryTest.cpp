/*
 * Pins the names the plugin factory lists and their order, checking the count first so that the
 * indexing stays in range.
 */
#include "DXFImporter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ZelSystem;

TEST(ImporterFactory, ListsTheFourDialectsInOrder)
{
    std::vector<QString> names = pluginFactory()->supportedFormats();
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "DXF-NESTER");
    EXPECT_EQ(names[1], "DXF-AAMA");
    EXPECT_EQ(names[2], "DXF-TIIP");
    EXPECT_EQ(names[3], "DXF-Basic");
}
