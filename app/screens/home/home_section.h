#pragma once

#include "theme.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A titled list on the home screen: a heading in the section's accent filling its row, text
// buttons in the same accent after it, and the tiles below. In a window too narrow for the
// heading and the buttons side by side, the buttons move to a row of their own under it.
class HomeSection : public QWidget
{
    Q_OBJECT

public:
    HomeSection(const QString &heading, theme::Accent accent, QWidget *parent = nullptr);

    QPushButton *addButton(char16_t glyph, const QString &text);
    void addTile(QWidget *tile);

    QString heading() const;
    // True while the buttons stand on a row of their own.
    bool buttonsBelowHeading() const;

    // As narrow as the buttons under the heading allow, so that a narrow window never cuts
    // the section off.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _arrange(int width);

    QRgb _colour;
    QLabel *_heading = nullptr;
    QBoxLayout *_headingRow = nullptr;
    QWidget *_buttons = nullptr;
    QHBoxLayout *_buttonRow = nullptr;
    QVBoxLayout *_tiles = nullptr;
};
