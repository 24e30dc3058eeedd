/*
 * Builds a full page as an app bar above a frameless scroll area that holds a padded vertical
 * column, and sends the page's unused scrolling keys to that area. build creates the widgets and
 * layouts and returns the bar, the scroll area and the column, so the caller fills the column
 * afterwards. scrollWithPageKeys hangs a PageKeys filter on the page, which turns key presses
 * reaching the page into actions on the vertical scroll bar.
 */
#include "scrolling_page.h"

#include "app_bar.h"
#include "style.h"
#include "theme.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Sees the keys that the controls of a page left unused.
class PageKeys : public QObject
{
public:
    // Parented to the page, so the filter is deleted with it; the scroll area is held through a
    // QPointer, and once it is gone every key passes through untouched.
    PageKeys(QWidget *page, QAbstractScrollArea *scroll) : QObject(page), _scroll(scroll)
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses delivered to the page itself count, that is, keys that the focused
        // control left unused.
        if (event->type() != QEvent::KeyPress || !_scroll || watched != parent())
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        // Keypad and Ctrl are ignored, so Ctrl+End still jumps to the end; Shift, Alt or Meta with
        // any key lets the key pass on.
        if ((key->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier)) != Qt::NoModifier)
            return false;
        QScrollBar *bar = _scroll->verticalScrollBar();
        switch (key->key()) {
        case Qt::Key_PageUp:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        case Qt::Key_Home:
            bar->triggerAction(QAbstractSlider::SliderToMinimum);
            break;
        case Qt::Key_End:
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
            break;
        case Qt::Key_Up:
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Down:
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        default:
            return false;
        }
        // Accepted and filtered out, so the page's own handlers never see a key that scrolled.
        key->accept();
        return true;
    }

private:
    QPointer<QAbstractScrollArea> _scroll;
};

} // namespace

void ScrollingPage::scrollWithPageKeys(QWidget *page, QAbstractScrollArea *scroll)
{
    scroll->setFocusPolicy(Qt::NoFocus);
    new PageKeys(page, scroll);
}

ScrollingPage ScrollingPage::build(QWidget *page, const QString &title, const QString &scrollName,
                                   int spacing)
{
    Style::setPage(page);
    auto *appBar = new AppBar(title, page);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(theme::pagePadding, theme::pagePadding, theme::pagePadding,
                               theme::pagePadding);
    column->setSpacing(spacing);

    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(scrollName);
    // With a resizable widget the column is stretched to the viewport's width, and with the
    // horizontal bar off the page scrolls only vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scrollWithPageKeys(page, scroll);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    // Stretch 1 gives the scroll area all the height left below the app bar.
    layout->addWidget(scroll, 1);
    return {appBar, scroll, column};
}
