// Writes a generated nester file (NesterFile.h) for timing DXF-NESTER
// imports into examples/nester-marker.json.
//
// Usage: NesterFileGen INSERTS OUT.dxf
#include "NesterFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: NesterFileGen INSERTS OUT.dxf\n");
        return 2;
    }
    // Text that is not a number gives 0 and a negative count is raised to 0; the file then still
    // has its blocks and texts, but no INSERT.
    long const inserts = std::max(0L, std::strtol(argv[1], nullptr, 10));
    std::string const text = NesterFile::generate(inserts);

    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    bool const ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose is tested first so that it runs even after a short write, and its flush can itself
    // fail.
    if (std::fclose(out) != 0 || !ok) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("%ld inserts, %zu bytes\n", inserts, text.size());
    return 0;
}
