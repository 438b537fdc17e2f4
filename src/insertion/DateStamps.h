// The six date and time stamps of the "Add Date" menu, built from one clock reading and the locale.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>
#include <functional>

namespace tagsmith {

class DateStamps
{
public:
    static constexpr int Count = 6;
    using Clock = std::function<QDateTime()>;

    // The local time and the system's locale; tests put a fixed clock and locale in their place.
    DateStamps();
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setLocale(const QLocale &locale) { m_locale = locale; }
    const QLocale &locale() const { return m_locale; }

    // One reading of the clock.
    QDateTime now() const { return m_clock(); }

    // Stamp number index (0 to 5, the items N8 to N13) of a moment: the short date, the short date with
    // a two-digit year, the long time, short date and long time, the English month with day and year,
    // and that with the long time.
    QString stamp(int index, const QDateTime &moment) const;
    std::array<QString, Count> stamps(const QDateTime &moment) const;

    // The locale's short date, with a two-digit year in place of its year.
    QString shortDate(const QDate &date, bool twoDigitYear = false) const;
    // The locale's long time without a time zone: hours, minutes, seconds and any AM or PM.
    QString longTime(const QTime &time) const;
    // "March 05, 2008", whatever the locale.
    static QString monthDayYear(const QDate &date);

private:
    Clock m_clock;
    QLocale m_locale;
};

} // namespace tagsmith
