#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class DesktopAppearance;

// The host program's top-level window: opened hidden at a DPI-scaled place, with a title bar that
// follows the desktop's light or dark preference, one content widget filling it, and an end of
// the event loop when it is closed. A derived window puts its content in place in onOpened and
// takes it down in onClosing.
class HostWindow : public QWidget
{
public:
    HostWindow();
    ~HostWindow() override;

    // Closes a window opened before, then places the window (logical units, scaled by the DPI of
    // the screen at the origin) and applies the title bar's theme. The window stays hidden. False
    // when onOpened refuses.
    bool open(const QString &title, QPoint origin, QSize size);
    // True when the window was visible before.
    bool showWindow();
    void attachContent(QWidget *content);
    QWidget *content() const { return m_content.data(); }
    QRect clientArea() const { return rect(); }
    void setQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }

protected:
    virtual bool onOpened() { return true; }
    virtual void onClosing() {}

    // The base handling: content follows the size, takes the focus on activation; closing runs
    // onClosing and, when asked, ends the event loop.
    bool event(QEvent *event) override;

private:
    void fitContent();

    QPointer<QWidget> m_content;
    DesktopAppearance *m_appearance;
    bool m_quitWhenClosed = false;
    bool m_opened = false;
};
