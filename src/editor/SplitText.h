// A text held in two pieces, one after the other, read in place: the text model's storage.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tagsmith {

class TextModel;

class SplitText
{
public:
    SplitText(std::string_view first, std::string_view second)
        : m_first(first)
        , m_second(second)
    { }
    explicit SplitText(const TextModel &model);

    size_t size() const { return m_first.size() + m_second.size(); }
    char at(size_t position) const
    {
        return position < m_first.size() ? m_first[position] : m_second[position - m_first.size()];
    }
    // Appends the bytes [from, to) to out.
    void appendRange(std::string &out, size_t from, size_t to) const;
    // Copies the bytes [from, to) to out and returns the end of what it wrote.
    char *copyRange(char *out, size_t from, size_t to) const;

    // How many times the byte stands in [from, to).
    size_t count(char byte, size_t from, size_t to) const;

    // First offset at or after from where any of the given bytes stands, or npos.
    size_t findAnyOf(std::string_view bytes, size_t from) const;
    // Last offset at or before from where any of the given bytes stands, or npos.
    size_t findLastAnyOf(std::string_view bytes, size_t from) const;
    // First offset at or after from where the exact bytes of what begin, or npos.
    size_t findExact(std::string_view what, size_t from) const;

private:
    std::string_view m_first;
    std::string_view m_second;
};

} // namespace tagsmith
