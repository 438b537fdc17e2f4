// Uninitialised byte storage for whole documents, backed by huge pages where the system offers them.
#pragma once

#include <cstddef>

namespace tagsmith {

// Filling a fresh 50 MB block page by page costs more than copying into it; transparent huge pages
// cut the number of page faults by a factor of 512.
class LargeBlock
{
public:
    LargeBlock() = default;
    explicit LargeBlock(size_t size);
    ~LargeBlock();
    LargeBlock(LargeBlock &&other) noexcept;
    LargeBlock &operator=(LargeBlock &&other) noexcept;
    LargeBlock(const LargeBlock &) = delete;
    LargeBlock &operator=(const LargeBlock &) = delete;

    char *data() const { return m_data; }
    size_t size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }

private:
    void release();

    char *m_data = nullptr;
    size_t m_size = 0;
    bool m_mapped = false;
};

} // namespace tagsmith
