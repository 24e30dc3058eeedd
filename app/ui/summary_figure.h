#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// One figure on a dark summary band: a small icon and the value in bold on one line, the
// label below them in translucent white. Painted, so that the band's white text does not
// depend on the style sheet's label colours.
class SummaryFigure : public QWidget
{
    Q_OBJECT

public:
    SummaryFigure(char16_t glyph, const QString &label, QWidget *parent = nullptr);

    QString value() const { return _value; }
    void setValue(const QString &value);
    QString label() const { return _label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont _valueFont() const;
    QFont _labelFont() const;

    QPixmap _icon;
    QString _value;
    QString _label;
};
