#pragma once
// The DXF files of the shared corpus that the tests read (see corpusFile()
// in TestSupport.h for where they are).
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TrelTest {

// Their names, in alphabetical order.
std::vector<char const*> const& corpusDxfFiles();

// A test name made of a file name: letters and digits kept, the rest '_'.
std::string testNameOf(std::string fileName);

// For INSTANTIATE_TEST_SUITE_P over corpusDxfFiles().
inline std::string corpusTestName(::testing::TestParamInfo<char const*> const& info)
{
    return testNameOf(info.param);
}

} // namespace TrelTest
