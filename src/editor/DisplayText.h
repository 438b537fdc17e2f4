// How the model's bytes appear in the view: UTF-8 through the codec, with lone CR and lone LF shown as
// visible symbols so that only CR LF breaks a line, long lines cut into rows, and the mapping between
// model offsets and view positions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LineSegments.h"
#include "TextCodec.h"

namespace tagsmith {

class TextModel;

class DisplayText
{
public:
    static constexpr char32_t LoneCrSymbol = 0x240D; // SYMBOL FOR CARRIAGE RETURN
    static constexpr char32_t LoneLfSymbol = 0x240A; // SYMBOL FOR LINE FEED
    // A row that continues on the next one ends with this mark and a lone LF, which only the view has.
    static constexpr char32_t ContinuationMark = 0x21B5; // DOWNWARDS ARROW WITH CORNER LEFTWARDS
    static constexpr int ContinuationMarkLength = 3;
    static constexpr int ContinuationLength = ContinuationMarkLength + 1;

    DisplayText(const TextModel &model, const TextCodec &codec)
        : m_model(model)
        , m_codec(codec)
    { }

    // Where the view cuts long lines; the view keeps it in step with the model.
    LineSegments &segments() { return m_segments; }
    const LineSegments &segments() const { return m_segments; }

    // UTF-8 for the model bytes [position, position + length); the bytes around the range decide
    // whether a CR or LF at its edges is part of a CR LF pair. A break strictly inside the range
    // becomes the continuation mark and a lone LF.
    std::string utf8(int32_t position, int32_t length) const;
    // Length in view bytes of the model bytes [position, position + length), breaks inside included.
    int64_t utf8Length(int32_t position, int32_t length) const;
    // Model offset of a view position in a row, given where the row starts in the view; the row's
    // continuation mark and LF map to the break after it.
    int32_t modelPositionInRow(
        const LineSegments::Row &row, int64_t viewRowStart, int64_t viewPosition) const;
    // View position of a model offset, given the view position at which the offset's line starts.
    int64_t viewPosition(int32_t position, int64_t viewLineStart) const;
    // Model offset of a view position inside document line `line`, given where that line starts in
    // the view; a position inside a multi-byte character maps to the character's start.
    int32_t modelPosition(int32_t line, int64_t viewLineStart, int64_t viewPosition) const;

private:
    int byteLength(int32_t position) const;
    int32_t walk(int32_t position, int32_t limit, int64_t view, int64_t viewPosition) const;
    void appendUtf8(std::string &out, int32_t position, int32_t length) const;
    int64_t plainUtf8Length(int32_t position, int32_t length) const;

    const TextModel &m_model;
    const TextCodec &m_codec;
    LineSegments m_segments;
};

} // namespace tagsmith
