#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

// A view laid out off-screen at the window's width, as tall as it needs and at least as tall as
// the window, on white. Its pixels are rendered on request, whole or a band at a time, so that a
// view many pages tall never needs one image of all of it.
class CapturedView
{
public:
    CapturedView(std::unique_ptr<QWidget> view, QSize windowSize, qreal pixelRatio);

    // In logical pixels.
    QSize logicalSize() const { return m_size; }
    qreal pixelRatio() const { return m_pixelRatio; }
    // Logical y of every table row edge, ascending; a page cut there splits no row.
    const QList<int> &cutLines() const { return m_cutLines; }

    // The band's pixels (logical rectangle within logicalSize) at the pixel ratio.
    QImage render(const QRect &band) const;
    QImage render() const { return render(QRect(QPoint(0, 0), m_size)); }

private:
    std::unique_ptr<QWidget> m_view;
    QSize m_size;
    qreal m_pixelRatio;
    QList<int> m_cutLines;
};

// Captures views off-screen. It keeps nothing between captures.
class ScreenshotController
{
public:
    // Lays the view out, waits `settle` for it to settle and captures it.
    QCoro::Task<CapturedView> capture(std::unique_ptr<QWidget> view, QSize windowSize,
                                      std::chrono::milliseconds settle, qreal pixelRatio) const;

    static void layOut(QWidget &view, QSize windowSize);
};
