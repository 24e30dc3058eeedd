#include "engine_view.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace engine {

EngineView::EngineView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void EngineView::setNextFrameCallback(std::function<void()> callback)
{
    m_nextFrameCallback = std::move(callback);
}

void EngineView::scheduleFrame()
{
    if (m_frameScheduled)
        return;
    m_frameScheduled = true;
    QTimer::singleShot(0, this, [this] { produceFrame(); });
}

bool EngineView::hasContent() const
{
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [this](const QWidget *child) {
        return !child->isWindow() && child->isVisibleTo(this);
    });
}

bool EngineView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        // The module put its root in (or took it out): draw it, shown or not. The child may still
        // be under construction here, so it is fitted later, when the frame is made.
        scheduleFrame();
        break;
    case QEvent::ChildPolished:
        fillWithChildren();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void EngineView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!hasContent())
        return;
    // The children paint after this in the same pass; the frame is done once they have.
    QTimer::singleShot(0, this, [this] { frameDone(); });
}

void EngineView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fillWithChildren();
}

void EngineView::closeEvent(QCloseEvent *event)
{
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isWindow())
            continue;
        QCloseEvent request;
        QCoreApplication::sendEvent(child, &request);
        if (!request.isAccepted()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void EngineView::produceFrame()
{
    m_frameScheduled = false;
    fillWithChildren();
    if (!hasContent())
        return;
    if (isVisible()) {
        update();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty())
        return;
    if (m_offscreenFrame.size() != pixels)
        m_offscreenFrame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_offscreenFrame.setDevicePixelRatio(ratio);
    render(&m_offscreenFrame);
    frameDone();
}

void EngineView::frameDone()
{
    ++m_framesProduced;
    // Taken out first: the callback may set the next one.
    std::function<void()> callback = std::exchange(m_nextFrameCallback, nullptr);
    if (callback)
        callback();
}

void EngineView::fillWithChildren()
{
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!child->isWindow())
            child->setGeometry(rect());
    }
}

} // namespace engine
