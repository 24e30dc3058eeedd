/*
 * The PrintTo overloads turn Qt values into readable text for GoogleTest's messages. Strings and
 * characters are quoted, and dates, colours, UUIDs, URLs and JSON print in their usual text forms.
 * Points, sizes, rectangles and margins print as plain numbers. Byte arrays, variants, JSON values
 * and maps have no simpler form here, so they go through qDebug by way of printWithDebug. Null or
 * invalid values print a phrase that names the type, so a failure shows "invalid QDate" rather
 * than an empty string.
 */
#pragma once

// GoogleTest printers for the Qt values the tests compare, so that a failing comparison shows
// "Art & Design" rather than the bytes of the object. Every test file gets this header through a
// forced include (see tests/CMakeLists.txt); GoogleTest finds the printers by argument-dependent
// lookup, and Qt's types live in the global namespace.

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QMargins>
#include <QMetaType>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <ostream>

namespace qt_test_printers {

// What qDebug() would write, without the quoting and spacing it adds between items.
template <typename T> void printWithDebug(const T &value, std::ostream *out)
{
    // QDebug writes into text through the pointer; the temporary is destroyed at the end of this
    // statement, so the text is complete by the time it is converted below.
    QString text;
    QDebug(&text).nospace() << value;
    *out << text.toStdString();
}

// The quotes make leading or trailing spaces and the empty string visible; the characters go out
// as UTF-8 with no escaping, so a quote inside the text is printed as it is.
inline void printQuoted(QStringView text, std::ostream *out)
{
    *out << '"' << text.toString().toStdString() << '"';
}

} // namespace qt_test_printers

inline void PrintTo(const QString &value, std::ostream *out)
{
    // A null QString compares equal to an empty one in Qt, but here null prints as the words null
    // QString and empty prints as "".
    if (value.isNull())
        *out << "null QString";
    else
        qt_test_printers::printQuoted(value, out);
}

inline void PrintTo(QStringView value, std::ostream *out)
{
    qt_test_printers::printQuoted(value, out);
}

// Prints the character and its code point in lowercase hex, for example 'é' (U+e9); std::dec puts
// the stream back to decimal so that later numbers on it are not printed in hex.
inline void PrintTo(QChar value, std::ostream *out)
{
    *out << '\'' << QString(value).toStdString() << "' (U+" << std::hex
         << static_cast<unsigned>(value.unicode()) << std::dec << ')';
}

// An empty list prints {}, two items print { "a", "b" }; each item goes through the QString
// printer, so a null entry shows as null QString.
inline void PrintTo(const QStringList &value, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < value.size(); ++i) {
        *out << (i == 0 ? " " : ", ");
        PrintTo(value.at(i), out);
    }
    *out << (value.isEmpty() ? "}" : " }");
}

inline void PrintTo(const QByteArray &value, std::ostream *out)
{
    qt_test_printers::printWithDebug(value, out);
}

// qDebug's form for a QVariant names the held type alongside the value, so values of different
// types that print alike can still be told apart.
inline void PrintTo(const QVariant &value, std::ostream *out)
{
    qt_test_printers::printWithDebug(value, out);
}

// QVariantList and QByteArrayList are QLists: GoogleTest prints those element by element with
// the printers above. Maps iterate over their values only, so they get their own.
template <typename Key, typename Value> void PrintTo(const QMap<Key, Value> &value, std::ostream *out)
{
    // Instantiating this needs a QDebug operator for both Key and Value; if either type lacks one,
    // the build fails where GoogleTest prints such a map.
    qt_test_printers::printWithDebug(value, out);
}

template <typename Key, typename Value>
void PrintTo(const QHash<Key, Value> &value, std::ostream *out)
{
    // A hash streams in its iteration order, which is unspecified, so two equal hashes may print
    // their entries in different orders.
    qt_test_printers::printWithDebug(value, out);
}

// ISODateWithMs keeps the milliseconds, so two date-times less than a second apart still print
// differently; toString would give an empty string for an invalid one.
inline void PrintTo(const QDateTime &value, std::ostream *out)
{
    *out << (value.isValid() ? value.toString(Qt::ISODateWithMs).toStdString() : "invalid QDateTime");
}

inline void PrintTo(const QDate &value, std::ostream *out)
{
    *out << (value.isValid() ? value.toString(Qt::ISODate).toStdString() : "invalid QDate");
}

inline void PrintTo(const QTime &value, std::ostream *out)
{
    *out << (value.isValid() ? value.toString(Qt::ISODateWithMs).toStdString() : "invalid QTime");
}

// toDisplayString leaves any password out of the printed URL.
inline void PrintTo(const QUrl &value, std::ostream *out)
{
    *out << value.toDisplayString().toStdString();
}

inline void PrintTo(const QUuid &value, std::ostream *out)
{
    *out << value.toString(QUuid::WithoutBraces).toStdString();
}

// HexArgb puts alpha first, so opaque red prints as #ffff0000 and colours that differ only in
// transparency print differently.
inline void PrintTo(const QColor &value, std::ostream *out)
{
    *out << (value.isValid() ? value.name(QColor::HexArgb).toStdString() : "invalid QColor");
}

inline void PrintTo(const QMetaType &value, std::ostream *out)
{
    *out << (value.isValid() ? value.name() : "invalid QMetaType");
}

inline void PrintTo(const QJsonValue &value, std::ostream *out)
{
    // QJsonDocument wraps only an object or an array, so a bare JSON value goes through qDebug
    // instead.
    qt_test_printers::printWithDebug(value, out);
}

// Compact output keeps the whole object on one line, for example {"a":1}.
inline void PrintTo(const QJsonObject &value, std::ostream *out)
{
    *out << QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonArray &value, std::ostream *out)
{
    *out << QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QJsonDocument &value, std::ostream *out)
{
    *out << value.toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const QPoint &value, std::ostream *out)
{
    *out << '(' << value.x() << ", " << value.y() << ')';
}

// The doubles use the stream's default precision of six significant digits, so two points that
// differ further down print alike.
inline void PrintTo(const QPointF &value, std::ostream *out)
{
    *out << '(' << value.x() << ", " << value.y() << ')';
}

inline void PrintTo(const QSize &value, std::ostream *out)
{
    *out << value.width() << 'x' << value.height();
}

inline void PrintTo(const QSizeF &value, std::ostream *out)
{
    *out << value.width() << 'x' << value.height();
}

// The size comes first, then the top-left corner: a 10 by 20 rectangle at 3, 4 prints as 10x20 at
// (3, 4).
inline void PrintTo(const QRect &value, std::ostream *out)
{
    *out << value.width() << 'x' << value.height() << " at (" << value.x() << ", " << value.y()
         << ')';
}

inline void PrintTo(const QRectF &value, std::ostream *out)
{
    *out << value.width() << 'x' << value.height() << " at (" << value.x() << ", " << value.y()
         << ')';
}

// Left, top, right, bottom: the order QMargins's constructor takes them in.
inline void PrintTo(const QMargins &value, std::ostream *out)
{
    *out << "margins(" << value.left() << ", " << value.top() << ", " << value.right() << ", "
         << value.bottom() << ')';
}
