// Where the view cuts long document lines into short rows: the model offsets at which a row continues.
#pragma once

#include <cstdint>
#include <vector>

namespace tagsmith {

class TextModel;

// The editor component lays out a whole line for every paint and keystroke, so the view never gives it
// a line longer than maxLength characters: a longer document line is shown as several rows, each row
// continuing the one before. A break is a model offset strictly inside a line before which a new row
// starts; the breaks exist only here, never in the model.
//
// Breaks are kept where they are as the text changes, and only the rows an edit touched are cut again,
// so typing into a long line moves no other row.
class LineSegments
{
public:
    // Measured on a 20 MB one-line page under X11: the editor component lays out every row it shows in
    // whole, at about 0.35 us a character, however little of the row is visible, so a fresh screen
    // (Page Down) costs in proportion to the row length: 4.6 ms at 150 characters, 5.9 at 200, 6.7 at
    // 300, 15 at 1000, 21 at 1500, against 2.3 ms for a page of ordinary lines. Rows of about a window's
    // width keep every keystroke with its repaint under 5 ms and need little sideways scrolling.
    static constexpr int32_t DefaultMaxLength = 150;

    explicit LineSegments(int32_t maxLength = DefaultMaxLength)
        : m_maxLength(maxLength)
    { }

    int32_t maxLength() const { return m_maxLength; }
    // The breaks stay where they are; the lines are cut for the new length as they are next updated.
    void setMaxLength(int32_t maxLength) { m_maxLength = maxLength; }
    const std::vector<int32_t> &breaks() const { return m_breaks; }
    int32_t count() const { return static_cast<int32_t>(m_breaks.size()); }
    void clear() { m_breaks.clear(); }

    bool isBreak(int32_t position) const;
    // Breaks below position.
    int32_t breaksBefore(int32_t position) const;
    // The last break at or before position that is not before lineStart, else lineStart.
    int32_t segmentStart(int32_t position, int32_t lineStart) const;
    // The first break after position that is before lineEnd, else lineEnd.
    int32_t segmentEnd(int32_t position, int32_t lineEnd) const;

    // The view row that holds a model offset; an offset at a break is at the start of its row.
    int32_t viewRow(const TextModel &model, int32_t position) const;
    struct Row
    {
        int32_t line = 0; // document line
        int32_t start = 0; // model offset where the row starts
        int32_t end = 0; // where it stops: the next break, or the line's end before its CR LF
    };
    Row row(const TextModel &model, int32_t viewRow) const;

    // What to cut again after the model replaced removedLength bytes at position by insertedLength
    // bytes, of which [start, end) is the span whose display changed. Returns [from, to) in the new
    // text: from is a row start, to a break or a line end. Call before update().
    struct Region
    {
        int32_t from = 0;
        int32_t to = 0;
        int32_t oldTo = 0; // `to` in the old text
        bool toIsBreak = false;
    };
    Region region(const TextModel &model, int32_t position, int32_t removedLength, int32_t insertedLength,
        int32_t start, int32_t end) const;
    // Drops the breaks inside the region, moves the later ones by the length change and cuts the
    // region's lines again.
    void update(const TextModel &model, const Region &region);
    // Forgets every break and cuts the whole text.
    void reset(const TextModel &model);

private:
    void cut(const TextModel &model, int32_t from, int32_t to, std::vector<int32_t> &out) const;

    int32_t m_maxLength;
    std::vector<int32_t> m_breaks; // ascending model offsets
};

} // namespace tagsmith
