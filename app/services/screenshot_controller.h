#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

// A view rendered to an image, with the heights at which a page of it may end.
struct CapturedView
{
    // In physical pixels; its device pixel ratio says how many per logical pixel.
    QImage image;
    // Logical y of every table row edge, ascending; a page cut there splits no row.
    QList<int> cutLines;

    QSizeF logicalSize() const { return image.deviceIndependentSize(); }
};

// Renders views off-screen: the view is laid out at the window's width, as tall as it needs
// (and at least as tall as the window), on white. It keeps nothing between captures.
class ScreenshotController
{
public:
    // Waits `settle` after laying the view out before it takes the image.
    QCoro::Task<CapturedView> capture(std::unique_ptr<QWidget> view, QSize windowSize,
                                      std::chrono::milliseconds settle, qreal pixelRatio) const;

    static void layOut(QWidget &view, QSize windowSize);
    static CapturedView render(QWidget &view, QSize windowSize, qreal pixelRatio);
};
