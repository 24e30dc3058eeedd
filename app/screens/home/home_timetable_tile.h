#pragma once

#include "card.h"

#include <QColor>
#include <QString>

class ElidedLabel;
class QLabel;

// A tile of the home screen's timetable lists: a coloured circle, a title, a one-line
// subtitle cut with an ellipsis where it does not fit, and a forward arrow. One tap target.
class HomeTimetableTile : public Card
{
    Q_OBJECT

public:
    // The circle holds either a white icon or a white letter.
    static HomeTimetableTile *withIcon(char16_t glyph, QRgb circleColour, const QString &title,
                                       const QString &subtitle, QWidget *parent = nullptr);
    static HomeTimetableTile *withLetter(const QString &letter, QRgb circleColour,
                                         const QString &title, const QString &subtitle,
                                         QWidget *parent = nullptr);

    // Shows other texts in the same tile, so that a list is kept up to date without being
    // built again; unchanged texts cost nothing.
    void setTexts(const QString &title, const QString &subtitle);
    // A letter tile's letter.
    void setLetter(const QString &letter);

    QString tileTitle() const;
    // The whole subtitle, also when the tile shows it cut.
    QString subtitle() const { return _subtitle; }
    QString circleText() const { return _circleText; }

private:
    HomeTimetableTile(const QPixmap &circle, QRgb circleColour, const QString &circleText,
                      const QString &title, const QString &subtitle, QWidget *parent);

    QLabel *_circle = nullptr;
    QRgb _circleColour;
    ElidedLabel *_title = nullptr;
    ElidedLabel *_subtitleLabel = nullptr;
    QString _subtitle;
    QString _circleText;
};
