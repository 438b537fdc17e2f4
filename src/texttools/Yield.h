// Lets a long text operation hand control back to the window now and then, so it keeps painting.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace tagsmith {

class Yield
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds DefaultInterval {50};

    // processEvents runs at most once per interval; without it the operation never yields.
    explicit Yield(std::function<void()> processEvents = {}, Clock::duration interval = DefaultInterval);

    // Called after each step of the work, with the number of bytes the step went over.
    void operator()(size_t bytes = 1);

    // How many times processEvents has run.
    int count() const { return m_count; }

private:
    std::function<void()> m_processEvents;
    Clock::duration m_interval;
    Clock::time_point m_last;
    size_t m_sinceCheck = 0;
    int m_count = 0;
};

} // namespace tagsmith
