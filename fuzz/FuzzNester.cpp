// A whole "DXF-NESTER" import into a document holding a small marker whose
// pieces and stand-by groups the example's blocks name.
#include "FuzzSupport.h"

namespace {

// The text sits in a raw string, so quotes need no escapes, but a closing parenthesis directly
// followed by a quote would end it early. COLLAR lists size 38 twice; the two entries differ in
// the cutDown flag alone.
char const kMarker[] = R"({
  "fabric": {"name": "M-1001", "width": 150, "layers": [
      {"occupiedLength": 0, "standBy": [
          {"name": "LABEL", "outline": [[-40, -30], [-22, -30], [-22, -18]]},
          {"name": "TAPE", "outline": [[-20, -30], [10, -30], [10, -26]]}]}],
    "pieces": [
      {"name": "FRONT", "rotationStep": 180, "symmetryX": true, "symmetryY": true,
       "sizes": [{"size": 38, "outline": [[0, 0], [28, 0], [28, 50], [0, 56]]}]},
      {"name": "BACK", "symmetryY": true, "fineRotation": 5,
       "sizes": [{"size": 38, "outline": [[0, 0], [30, 0], [30, 52], [0, 60]],
                  "linked": [[0, 0], [3, 0], [3, 3]]}]},
      {"name": "SLEEVE", "rotationStep": 90, "doubleSymmetryX": true,
       "sizes": [{"size": 38, "outline": [[0, 0], [40, 0], [20, 28]]}]},
      {"name": "COLLAR", "sizes": [{"size": 38, "cutDown": true, "outline": [[0, 0], [30, 0], [2, 8]]},
                                   {"size": 38, "outline": [[0, 0], [30, 0], [2, 8]]}]}]},
  "styles": ["SHIRT-2024"]})";

} // namespace

// libFuzzer calls this once before the first input, so the QApplication exists before an import
// runs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TrelFuzz::initHost(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // Each call parses the marker text again into a new Document, so the next input starts from
    // the marker as written here.
    TrelFuzz::importBytes("DXF-NESTER", data, size, kMarker);
    return 0;
}
