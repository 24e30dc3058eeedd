#include "scrolling_page.h"

#include "app_bar.h"
#include "style.h"
#include "theme.h"

#include <QScrollArea>
#include <QVBoxLayout>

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
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(scroll, 1);
    return {appBar, scroll, column};
}
