/*
 * Builds a complete nester DXF text in memory and returns it as one string. The piece blocks are
 * written before the inserts that refer to them by name, with the marker texts in between. The
 * insert index alone decides position, turn, mirroring, fold and bundle, so equal counts give
 * identical text.
 */
#pragma once
// A generated nester file for examples/nester-marker.json: the marker texts,
// the blocks of the example's pieces, and `inserts` inserts of them in turn,
// in rows along the fabric, some turned, some mirrored, some folded.
#include "DxfWriter.h"

#include <string>

namespace NesterFile {

struct Generator : DxfWriter {
    void text(std::string const& value)
    {
        entity("TEXT");
        group("  8", "0");
        real(" 10", 0.0);
        real(" 20", 0.0);
        real(" 40", 1.0);
        group("  1", value);
    }
    void block(std::string const& name, std::string const& piece)
    {
        entity("BLOCK");
        group("  2", name);
        group("  8", "0");
        real(" 10", 0.0);
        real(" 20", 0.0);
        group(" 70", "0");
        text("NAME:" + piece);
        text("STYLE:SHIRT-2024");
        text("SIZE:38");
        entity("ENDBLK");
    }
};

inline std::string generate(long inserts)
{
    // The order matters: the insert loop uses the index as its kind, so 1 is the mirrored BACK, 2
    // the turned SLEEVE and 3 the folded COLLAR. The length must agree with i % 4 and with NPIECE.
    char const* const pieces[] = {"FRONT", "BACK", "SLEEVE", "COLLAR"};

    Generator w;
    w.group("999", "generated nester file");
    w.entity("SECTION");
    w.group("  2", "HEADER");
    w.group("  9", "$ACADVER");
    w.group("  1", "AC1009");
    w.entity("ENDSEC");
    w.entity("SECTION");
    w.group("  2", "BLOCKS");
    for (char const* piece : pieces)
        w.block(std::string(piece) + "-38", piece);
    w.entity("ENDSEC");
    w.entity("SECTION");
    w.group("  2", "ENTITIES");
    w.text("MARKER:M-1001");
    w.text("UNIT:CM");
    w.text("WIDTH:150");
    w.text("NPIECE:4");
    w.text("NINSTANCE:" + std::to_string(inserts));
    w.text("ROT:90");
    w.text("HFLIP:TRUE");
    w.text("VFLIP:FALSE");
    for (long i = 0; i < inserts; ++i) {
        int const kind = int(i % 4);
        w.entity("INSERT");
        w.group("  8", "0");
        w.group("  2", std::string(pieces[kind]) + "-38");
        // Two inserts share each column: insert 5 lands at x = 2 * 35 = 70, y = 75.
        w.real(" 10", double(i / 2) * 35.0);
        w.real(" 20", (i % 2) * 75.0);
        if (kind == 1 && i % 8 == 1)
            w.real(" 42", -1.0);
        if (kind == 2)
            w.real(" 50", 90.0);
        w.group("999", "BUNDLE:" + std::to_string(1 + i / 4));
        if (kind == 3 && i % 16 == 3)
            w.group("999", "FOLDABLE:UP");
    }
    w.entity("ENDSEC");
    w.out += "  0\nEOF\n";
    // out is a member, so without the move the whole text would be copied.
    return std::move(w.out);
}

} // namespace NesterFile
