#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <cstdint>

// A wrapping row of round colour swatches, one per palette entry. The swatch of the chosen
// index has a black ring; an index outside the palette (stored data can hold one) marks none
// and stays until a swatch is chosen. A click or, with the focus on the row, the arrow keys
// choose a swatch.
class ColorSwatches : public QWidget
{
    Q_OBJECT

public:
    explicit ColorSwatches(QList<QColor> colours, QWidget *parent = nullptr);

    std::int64_t selectedIndex() const { return _selected; }
    // Without an indexChosen signal.
    void setSelectedIndex(std::int64_t index);
    // The swatch marked as chosen, or -1 when the index lies outside the palette.
    int markedSwatch() const;
    int count() const { return int(_colours.size()); }
    QRect swatchRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void indexChosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int _perRow(int width) const;
    void _choose(int index);

    QList<QColor> _colours;
    std::int64_t _selected = 0;
};
