#pragma once

#include <QColor>
#include <QWidget>

// A strip filled with one colour behind its children, such as the dark summary bands of the
// timetable views. Painted, so that no style sheet rule for plain widgets can clear it.
class ColourBand : public QWidget
{
    Q_OBJECT

public:
    explicit ColourBand(const QColor &colour, QWidget *parent = nullptr);

    QColor colour() const { return _colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _colour;
};
