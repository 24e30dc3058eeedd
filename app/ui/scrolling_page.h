#pragma once

class AppBar;
class QAbstractScrollArea;
class QScrollArea;
class QString;
class QVBoxLayout;
class QWidget;

// The frame of a full page: the app bar on top and below it a vertically scrolling column
// inside the page padding, which the page fills.
struct ScrollingPage
{
    AppBar *appBar;
    QScrollArea *scroll;
    QVBoxLayout *column;

    // Lays the frame out on page, which takes the light page background.
    static ScrollingPage build(QWidget *page, const QString &title, const QString &scrollName,
                               int spacing);

    // Makes scroll a part of page that Tab passes by (it shows no focus of its own) and lets
    // the keys that scroll (Page Up and Down, Home, End, the arrows up and down) scroll it
    // from wherever the focus is on the page, unless the focused control uses them itself.
    static void scrollWithPageKeys(QWidget *page, QAbstractScrollArea *scroll);
};
