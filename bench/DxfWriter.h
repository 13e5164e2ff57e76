#pragma once
// Writes generated DXF text for the benchmarks: groups, entities, and a
// file of blocks, each placed once in ENTITIES.
#include <cstddef>
#include <cstdio>
#include <string>

struct DxfWriter {
    std::string out;

    void group(char const* code, std::string const& value)
    {
        out += code;
        out += '\n';
        out += value;
        out += '\n';
    }
    void real(char const* code, double v)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.4f", v);
        group(code, buffer);
    }
    void entity(char const* name) { group("  0", name); }
    // BLOCK PIECEn on layer 1 at the origin.
    void beginBlock(int n)
    {
        entity("BLOCK");
        group("  8", "1");
        group("  2", "PIECE" + std::to_string(n));
        group(" 70", "0");
        real(" 10", 0.0);
        real(" 20", 0.0);
    }

    // A header, blocks written by block(n) until the text reaches bytes,
    // an INSERT of each block; the number of blocks.
    template <typename BlockWriter>
    int generate(std::size_t bytes, BlockWriter block)
    {
        entity("SECTION");
        group("  2", "HEADER");
        group("  9", "$ACADVER");
        group("  1", "AC1009");
        entity("ENDSEC");
        entity("SECTION");
        group("  2", "BLOCKS");
        int blocks = 0;
        while (out.size() < bytes)
            block(blocks++);
        entity("ENDSEC");
        entity("SECTION");
        group("  2", "ENTITIES");
        for (int n = 0; n < blocks; ++n) {
            entity("INSERT");
            group("  8", "1");
            group("  2", "PIECE" + std::to_string(n));
            real(" 10", 0.0);
            real(" 20", 0.0);
        }
        entity("ENDSEC");
        out += "  0\nEOF\n";
        return blocks;
    }
};
