#pragma once
// Text dumps of a document, for tests and the host program.
#include "TrelDB/JsonDump.h"
#include "TrelDB/SvgDump.h"
