// Large blocks come from mmap with huge-page advice, small ones from the heap.
#include "LargeBlock.h"

#include <new>
#include <sys/mman.h>
#include <utility>

namespace tagsmith {

namespace {

// Blocks of at least 4 MiB are mapped and smaller ones come from the heap, so small gap buffers do
// not each take a whole mapping.
constexpr size_t MapThreshold = 4u << 20;
constexpr size_t HugePage = 2u << 20;

} // namespace

LargeBlock::LargeBlock(size_t size)
{
    if (size >= MapThreshold) {
        // The mapping is rounded up to whole 2 MiB pages, which works because HugePage is a power
        // of two: a 5 MiB request maps 6 MiB. size() reports the rounded size, so a caller that
        // asks for 5 MiB can use the extra 1 MiB.
        const size_t rounded = (size + HugePage - 1) & ~(HugePage - 1);
        void *p = ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(p, rounded, MADV_HUGEPAGE); // only advice: without huge pages it still works
        m_data = static_cast<char *>(p);
        m_size = rounded;
        m_mapped = true;
    } else if (size > 0) {
        // A size of 0 allocates nothing and leaves data null.
        m_data = new char[size];
        m_size = size;
    }
}

LargeBlock::~LargeBlock()
{
    release();
}

LargeBlock::LargeBlock(LargeBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_mapped(std::exchange(other.m_mapped, false))
{ }

LargeBlock &LargeBlock::operator=(LargeBlock &&other) noexcept
{
    // The self-move check keeps a block from releasing its own storage before taking it back.
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, false);
    }
    return *this;
}

// munmap must get the length that was mapped, which is why m_size holds the rounded size. Clearing
// the fields afterwards makes a second release do nothing.
void LargeBlock::release()
{
    if (m_mapped)
        ::munmap(m_data, m_size);
    else
        delete[] m_data;
    m_data = nullptr;
    m_size = 0;
    m_mapped = false;
}

} // namespace tagsmith
