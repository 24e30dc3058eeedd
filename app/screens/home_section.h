#pragma once

#include "theme.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A titled list on the home screen: a heading in the section's accent filling its row, text
// buttons in the same accent after it, and the tiles below.
class HomeSection : public QWidget
{
    Q_OBJECT

public:
    HomeSection(const QString &heading, theme::Accent accent, QWidget *parent = nullptr);

    QPushButton *addButton(char16_t glyph, const QString &text);
    void addTile(QWidget *tile);

    QString heading() const;

private:
    QRgb _colour;
    QLabel *_heading = nullptr;
    QHBoxLayout *_headingRow = nullptr;
    QVBoxLayout *_tiles = nullptr;
};
