#pragma once

#include "card.h"

#include <QColor>
#include <QString>

class ElidedLabel;
class QLabel;

// One set-up step on the home screen: the step's icon on a tint of its colour, its title and
// subtitle, and a mark that says whether the step is done. The whole card is one tap target.
class HomeStepCard : public Card
{
    Q_OBJECT

public:
    HomeStepCard(char16_t glyph, QRgb stepColour, const QString &title, QWidget *parent = nullptr);

    void setState(bool done, const QString &subtitle);

    QString stepTitle() const;
    QString subtitle() const;
    bool isDone() const { return _done; }

private:
    QLabel *_title = nullptr;
    ElidedLabel *_subtitle = nullptr;
    QLabel *_mark = nullptr;
    bool _done = false;
};
