/*
 * Runs a top-level widget that follows the desktop's dark preference for its title bar and places
 * itself by the DPI of the screen at its origin. It keeps a single content widget sized to its
 * client area. open sets up the native window and then hands over to onOpened. An accepted close
 * calls onClosing and, when m_quitWhenClosed is set, ends the event loop.
 */
#include "host_window.h"

#include "desktop_appearance.h"
#include "title_bar_theme.h"
#include "window_geometry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

HostWindow::HostWindow() : m_appearance(new DesktopAppearance(QDBusConnection::sessionBus(), this))
{
    connect(m_appearance, &DesktopAppearance::darkChanged, this, [this](bool dark) {
        // Before the native window exists the theme cannot be set; open applies it once winId has
        // created the window.
        if (testAttribute(Qt::WA_WState_Created))
            applyTitleBarTheme(this, dark);
    });
}

HostWindow::~HostWindow() = default;

bool HostWindow::open(const QString &title, QPoint origin, QSize size)
{
    // A second open closes the window first.
    if (m_opened)
        close();
    m_opened = true;
    QScreen *screen = QGuiApplication::screenAt(origin);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen the DPI falls back to 96, which leaves logical units unchanged.
    const double dotsPerInch = screen ? screen->logicalDotsPerInch() : 96.0;
    setWindowTitle(title);
    setGeometry(scaledWindowGeometry(origin, size, dotsPerInch));
    // The title bar's property belongs to the native window, so that has to exist first.
    winId();
    applyTitleBarTheme(this, m_appearance->isDark());
    return onOpened();
}

bool HostWindow::showWindow()
{
    const bool wasVisible = isVisible();
    showNormal();
    // Reports whether the window was already visible before this call.
    return wasVisible;
}

void HostWindow::attachContent(QWidget *content)
{
    m_content = content;
    // Reparenting makes the content a child of this window; fitContent then fills the client area
    // with it.
    content->setParent(this);
    fitContent();
    content->show();
    content->setFocus();
}

bool HostWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        fitContent();
        break;
    case QEvent::WindowActivate:
        if (m_content)
            m_content->setFocus();
        break;
    case QEvent::Close: {
        // QWidget handles the close first, so a handler that ignores the event keeps onClosing and
        // the quit from running.
        const bool handled = QWidget::event(event);
        if (event->isAccepted()) {
            onClosing();
            if (m_quitWhenClosed)
                QCoreApplication::exit(0);
        }
        return handled;
    }
    default:
        break;
    }
    // Resize and WindowActivate still reach QWidget after the extra work above.
    return QWidget::event(event);
}

void HostWindow::fitContent()
{
    if (m_content)
        m_content->setGeometry(clientArea());
}
