// How the model's bytes appear in the view: UTF-8 through the codec, with lone CR and lone LF shown as
// visible symbols so that only CR LF breaks a line, and the mapping between model offsets and view positions.
#pragma once

#include <cstdint>
#include <string>

#include "TextCodec.h"

namespace tagsmith {

class TextModel;

class DisplayText
{
public:
    static constexpr char32_t LoneCrSymbol = 0x240D; // SYMBOL FOR CARRIAGE RETURN
    static constexpr char32_t LoneLfSymbol = 0x240A; // SYMBOL FOR LINE FEED

    DisplayText(const TextModel &model, const TextCodec &codec)
        : m_model(model)
        , m_codec(codec)
    { }

    // UTF-8 for the model bytes [position, position + length); the bytes around the range decide
    // whether a CR or LF at its edges is part of a CR LF pair.
    std::string utf8(int32_t position, int32_t length) const;
    // Length in view bytes of the model bytes [position, position + length).
    int64_t utf8Length(int32_t position, int32_t length) const;
    // View position of a model offset, given the view position at which the offset's line starts.
    int64_t viewPosition(int32_t position, int64_t viewLineStart) const;
    // Model offset of a view position inside document line `line`, given where that line starts in
    // the view; a position inside a multi-byte character maps to the character's start.
    int32_t modelPosition(int32_t line, int64_t viewLineStart, int64_t viewPosition) const;

private:
    int byteLength(int32_t position) const;

    const TextModel &m_model;
    const TextCodec &m_codec;
};

} // namespace tagsmith
