#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace engine {

// The widget the app module draws into. It keeps its child widgets (the module's root) filling
// it, and it produces frames: on screen through the ordinary paint, and while the view is not
// shown yet by rendering itself off screen, so that a host can wait for the first frame before it
// shows its window. A frame is only produced once the view has content. A close of the window
// that holds the view is offered to its child widgets, any of which may refuse it.
class EngineView : public QWidget
{
public:
    explicit EngineView(QWidget *parent = nullptr);

    // One-shot: called once, on a later turn of the event loop, after the next frame is done.
    // A second call before that frame replaces the first callback.
    void setNextFrameCallback(std::function<void()> callback);
    // Asks for a frame on a later turn of the event loop; several requests make one frame.
    void scheduleFrame();
    bool hasContent() const;
    int framesProduced() const { return m_framesProduced; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void produceFrame();
    void frameDone();
    void fillWithChildren();

    std::function<void()> m_nextFrameCallback;
    bool m_frameScheduled = false;
    int m_framesProduced = 0;
    QImage m_offscreenFrame;
};

} // namespace engine
