#pragma once

class AppBar;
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
};
