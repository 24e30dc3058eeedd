#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QToolButton;

// The tab bar under a timetable view's title: white labels, the selected one bold with a
// white line under it, tabs as wide as their labels from the start of the bar. When they do
// not fit, the bar scrolls sideways with the wheel, its chevron buttons and the keyboard.
// Painted as one widget, so that a school of a hundred teachers has its bar at once. With the
// focus, typing the first letters of a label jumps to its tab, so that hundreds of tabs stay
// within a few keys.
class ViewTabBar : public QWidget
{
    Q_OBJECT

public:
    using IconFor = std::function<QIcon(const QString &label)>;

    explicit ViewTabBar(QWidget *parent = nullptr);

    // Makes the tabs show labels, each after iconFor's icon when given, and selects index,
    // without reporting a change of selection: the screen decides what is selected.
    void setTabs(const QStringList &labels, int index, const IconFor &iconFor = {});
    QStringList labels() const { return _labels; }
    int count() const { return static_cast<int>(_labels.size()); }

    int currentIndex() const { return _current; }
    // Selects the tab and reports it, as a click on it does.
    void setCurrentIndex(int index);
    // Where tab index lies in the bar now, scrolled as it is.
    QRect tabRect(int index) const;
    // The label as the tab shows it: a long one cut with "…"; the pointer on it shows the
    // whole label as the tooltip.
    QString shownLabel(int index) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int _tabWidth(int index, bool bold) const;
    // The tab under point, -1 for none (or for a chevron button over it).
    int _tabAt(const QPoint &point) const;
    void _layoutTabs();
    void _scrollTo(int offset);
    void _ensureVisible(int index);
    int _viewWidth() const;
    void _updateButtons();
    // Selects the next tab whose label starts with what was typed lately; false when the key
    // is not a letter of a search.
    bool _typeAhead(const QKeyEvent *event);

    QStringList _labels;
    QList<QIcon> _icons;
    std::vector<int> _lefts{0}; // one more than the tabs: the last is the total width
    int _current = -1;
    int _offset = 0;
    QToolButton *_scrollBack = nullptr;
    QToolButton *_scrollOn = nullptr;
    QString _typed;
    QElapsedTimer _lastTyped;
};
