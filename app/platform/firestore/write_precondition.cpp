/*
 * Converts Timestamp and WritePrecondition to the channel's maps, reads a Timestamp back from the
 * channel, and writes and reads a Timestamp as fixed-width UTC text.
 */
#include "write_precondition.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

const QString secondsKey = QStringLiteral("seconds");
const QString nanosKey = QStringLiteral("nanos");

} // namespace

QVariantMap Timestamp::toChannel() const
{
    return {{secondsKey, seconds}, {nanosKey, qint64(nanos)}};
}

std::optional<Timestamp> Timestamp::fromChannel(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    const QVariant seconds = map.value(secondsKey);
    const QVariant nanos = map.value(nanosKey);
    if (!seconds.canConvert<qint64>() || !nanos.canConvert<qint64>())
        return std::nullopt;
    const qint64 nanoValue = nanos.toLongLong();
    // Nanos must lie in [0, 999999999]. Anything else, like 1000000000, makes the whole timestamp
    // absent instead of carrying over into seconds.
    if (nanoValue < 0 || nanoValue >= 1'000'000'000)
        return std::nullopt;
    return Timestamp{seconds.toLongLong(), qint32(nanoValue)};
}

QString Timestamp::toText() const
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    // Nanos are zero-padded to nine digits, so 5 nanos reads ".000000005Z" and every text has the
    // same length.
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral(".%1Z").arg(nanos, 9, 10, QLatin1Char('0'));
}

std::optional<Timestamp> Timestamp::fromText(const QString &text)
{
    // Only the exact form that toText writes is accepted: no offset, and exactly nine fraction
    // digits.
    static const QRegularExpression form(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})\\.(\\d{9})Z$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString dateAndTime = match.captured(1);
    const QDateTime at(QDate::fromString(dateAndTime.left(10), QStringLiteral("yyyy-MM-dd")),
                       QTime::fromString(dateAndTime.mid(11), QStringLiteral("HH:mm:ss")), Qt::UTC);
    // Digits that form no real date or time, such as month 13, fail here.
    if (!at.isValid())
        return std::nullopt;
    return Timestamp{at.toSecsSinceEpoch(), qint32(match.captured(2).toInt())};
}

QVariantMap WritePrecondition::toChannel() const
{
    // When both fields are set, the update time wins and exists is not sent.
    if (updateTime)
        return {{QStringLiteral("updateTime"), updateTime->toChannel()}};
    if (exists)
        return {{QStringLiteral("exists"), *exists}};
    return {};
}
