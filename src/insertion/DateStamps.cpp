// Date and time stamps: each is built from the date and time themselves, in the locale's own formats.
#include "DateStamps.h"

namespace tagsmith {

namespace {

// Replaces every run of the pattern letter outside quoted text by replacement.
QString replaceField(const QString &format, QChar letter, const QString &replacement)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == letter) {
            while (i < format.size() && format[i] == letter)
                ++i;
            out += replacement;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

const char *const MonthNames[] = {"January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December"};

} // namespace

DateStamps::DateStamps()
    : m_clock([] { return QDateTime::currentDateTime(); })
    , m_locale(QLocale::system())
{ }

QString DateStamps::shortDate(const QDate &date, bool twoDigitYear) const
{
    QString format = m_locale.dateFormat(QLocale::ShortFormat);
    if (twoDigitYear)
        format = replaceField(format, QLatin1Char('y'), QStringLiteral("yy"));
    return m_locale.toString(date, format);
}

QString DateStamps::longTime(const QTime &time) const
{
    // Qt's long time format ends with the time zone, which a stamp of the local time does not carry.
    const QString format = replaceField(m_locale.timeFormat(QLocale::LongFormat), QLatin1Char('t'), {});
    return m_locale.toString(time, format.trimmed());
}

QString DateStamps::monthDayYear(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1 %2, %3")
        .arg(QLatin1String(MonthNames[date.month() - 1]))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString DateStamps::stamp(int index, const QDateTime &moment) const
{
    const QString separator = QStringLiteral(", ");
    switch (index) {
    case 0:
        return shortDate(moment.date());
    case 1:
        return shortDate(moment.date(), true);
    case 2:
        return longTime(moment.time());
    case 3:
        return shortDate(moment.date()) + separator + longTime(moment.time());
    case 4:
        return monthDayYear(moment.date());
    default:
        return monthDayYear(moment.date()) + separator + longTime(moment.time());
    }
}

std::array<QString, DateStamps::Count> DateStamps::stamps(const QDateTime &moment) const
{
    std::array<QString, Count> all;
    for (int i = 0; i < Count; ++i)
        all[i] = stamp(i, moment);
    return all;
}

} // namespace tagsmith
