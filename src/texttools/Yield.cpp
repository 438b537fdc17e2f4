// Lets a long text operation hand control back to the window now and then, so it keeps painting.
#include "Yield.h"

namespace tagsmith {

namespace {

// Reading the clock after every tiny step would cost more than the steps; memchr covers this many
// bytes in a few microseconds.
constexpr size_t BytesBetweenClockReads = 64 * 1024;

} // namespace

Yield::Yield(std::function<void()> processEvents, Clock::duration interval)
    : m_processEvents(std::move(processEvents))
    , m_interval(interval)
    , m_last(Clock::now())
{ }

void Yield::operator()(size_t bytes)
{
    if (!m_processEvents)
        return;
    m_sinceCheck += bytes;
    if (m_interval > Clock::duration::zero()) {
        if (m_sinceCheck < BytesBetweenClockReads)
            return;
        m_sinceCheck = 0;
        if (Clock::now() - m_last < m_interval)
            return;
    }
    ++m_count;
    m_processEvents();
    m_last = Clock::now();
}

} // namespace tagsmith
