/*
 * Paints a row of labelled tabs as one widget and keeps their layout as a list of left edges,
 * _lefts, measured again whenever setTabs gets new labels. Every placement, hit test and scroll
 * works from _lefts and _offset, plus, when the tabs are wider than the widget, the two chevron
 * buttons that take buttonWidth at each end. Selection changes quietly through setTabs, or with
 * currentChanged through setCurrentIndex, which the mouse, the arrow keys and type-ahead search
 * all use. Each change brings the tab into view with _ensureVisible.
 */
#include "view_tab_bar.h"

#include "material_icons.h"
#include "theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int barHeight = 48;
constexpr int tabPadding = 16;
constexpr int iconSize = 24;
constexpr int iconGap = 8;
constexpr int indicatorHeight = 3;
constexpr int buttonWidth = 40;
constexpr int fontPixels = 14;
// The widest a label is shown: a longer name is cut with an ellipsis, so that one name never
// takes the bar from the others.
constexpr int widestLabel = 220;

// Selected tabs are painted bold and the others demibold, at the same pixel size.
QFont tabFont(const QFont &base, bool bold)
{
    QFont f = base;
    f.setPixelSize(fontPixels);
    f.setWeight(bold ? QFont::Bold : QFont::DemiBold);
    return f;
}

} // namespace

ViewTabBar::ViewTabBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewTabBar"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr("Tabs"));
    // The tooltip follows the pointer: the whole name of a tab shown cut.
    setMouseTracking(true);
    const QColor white = theme::color(theme::textOnDark);
    // Each chevron button scrolls by half the view per click, at least one pixel, and repeats
    // while held down; it never takes the focus, so the keys stay with the bar.
    const auto makeButton = [&](char16_t glyph, int step) {
        auto *button = new QToolButton(this);
        button->setIcon(MaterialIcons::icon(glyph, white));
        button->setIconSize(QSize(24, 24));
        button->setFixedSize(buttonWidth, barHeight);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this,
                [this, step] { _scrollTo(_offset + step * std::max(1, _viewWidth() / 2)); });
        return button;
    };
    _scrollBack = makeButton(icons::chevronLeft, -1);
    _scrollBack->setToolTip(tr("Earlier tabs"));
    _scrollOn = makeButton(icons::chevronRight, 1);
    _scrollOn->setToolTip(tr("Later tabs"));
    // With no tabs _lefts holds only its 0, so both buttons start hidden.
    _updateButtons();
}

void ViewTabBar::setTabs(const QStringList &labels, int index, const IconFor &iconFor)
{
    // Unchanged labels skip the measuring, so a call that only moves the selection costs no
    // relayout.
    if (labels != _labels) {
        // Icons only for labels that changed: a bar of a hundred teachers is set at every
        // notification of the holder.
        QList<QIcon> icons;
        icons.reserve(labels.size());
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // An icon is kept only where the label at the same position is unchanged: going from
            // A, B, C to A, X, C asks iconFor for X alone. Without iconFor every tab gets a null
            // icon, which _tabWidth and paintEvent treat as no icon.
            if (!iconFor)
                icons.append(QIcon());
            else if (i < _labels.size() && _labels.at(i) == labels.at(i) && i < _icons.size())
                icons.append(_icons.at(i));
            else
                icons.append(iconFor(labels.at(i)));
        }
        _labels = labels;
        _icons = icons;
        _layoutTabs();
    }
    // An index out of range selects the first tab, or none when there are no tabs: index 5 with
    // three tabs selects 0. No currentChanged is emitted here.
    const int selected = index >= 0 && index < count() ? index : (count() > 0 ? 0 : -1);
    if (selected != _current) {
        _current = selected;
        _ensureVisible(_current);
    }
    update();
}

void ViewTabBar::setCurrentIndex(int index)
{
    // Out-of-range indexes are ignored, so Left on the first tab and Right on the last do nothing;
    // selecting the current tab again emits nothing.
    if (index < 0 || index >= count() || index == _current)
        return;
    _current = index;
    _ensureVisible(index);
    update();
    Q_EMIT currentChanged(index);
}

int ViewTabBar::_tabWidth(int index, bool bold) const
{
    const QFontMetrics metrics(tabFont(font(), bold));
    const bool icon = index < _icons.size() && !_icons.at(index).isNull();
    // The label's share is capped at widestLabel, matching the width at which shownLabel cuts it.
    return 2 * tabPadding + (icon ? iconSize + iconGap : 0) +
           std::min(metrics.horizontalAdvance(_labels.at(index)), widestLabel);
}

QString ViewTabBar::shownLabel(int index) const
{
    if (index < 0 || index >= count())
        return {};
    // Elided in the same font the tab is painted with, bold only when it is selected.
    const QFontMetrics metrics(tabFont(font(), index == _current));
    return metrics.elidedText(_labels.at(index), Qt::ElideRight, widestLabel);
}

int ViewTabBar::_tabAt(const QPoint &point) const
{
    // While the tabs overflow, a point over either chevron button belongs to no tab, even where a
    // scrolled tab lies under it.
    if (_lefts.back() > width() && (point.x() < buttonWidth || point.x() >= width() - buttonWidth))
        return -1;
    for (int i = 0; i < count(); ++i)
        if (tabRect(i).contains(point))
            return i;
    return -1;
}

void ViewTabBar::_layoutTabs()
{
    // Measured in bold, so that a tab keeps its width when it is selected.
    _lefts.assign(1, 0);
    // Each entry is the running sum of widths: tabs 100 and 150 wide give _lefts 0, 100, 250.
    for (int i = 0; i < count(); ++i)
        _lefts.push_back(_lefts.back() + _tabWidth(i, true));
    // Clamps the old offset to the new total width, which also updates the buttons and repaints.
    _scrollTo(_offset);
    updateGeometry();
}

int ViewTabBar::_viewWidth() const
{
    const bool overflow = !_lefts.empty() && _lefts.back() > width();
    // With overflow the two buttons come off the width: a 600-pixel bar shows 520 pixels of tabs.
    return overflow ? width() - 2 * buttonWidth : width();
}

QRect ViewTabBar::tabRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    // While overflowing, tabs start after the back button. A tab whose left edge is 100, at offset
    // 40, starts at x = 40 + 100 − 40 = 100.
    const int origin = _lefts.back() > width() ? buttonWidth : 0;
    const int left = _lefts[static_cast<size_t>(index)];
    return QRect(origin + left - _offset, 0, _lefts[static_cast<size_t>(index) + 1] - left,
                 barHeight);
}

void ViewTabBar::_scrollTo(int offset)
{
    const int total = _lefts.empty() ? 0 : _lefts.back();
    // The offset stays between 0 and the total less the view: 1000 pixels of tabs in a 600-pixel
    // bar allow 0 to 480.
    _offset = std::clamp(offset, 0, std::max(0, total - _viewWidth()));
    _updateButtons();
    update();
}

void ViewTabBar::_ensureVisible(int index)
{
    if (index < 0 || index >= count())
        return;
    const int left = _lefts[static_cast<size_t>(index)];
    const int right = _lefts[static_cast<size_t>(index) + 1];
    // Scrolls only as far as needed: a tab cut on the left lines up with the view's left edge, one
    // cut on the right with its right edge.
    if (left < _offset)
        _scrollTo(left);
    else if (right > _offset + _viewWidth())
        _scrollTo(right - _viewWidth());
}

void ViewTabBar::_updateButtons()
{
    // The buttons are moved on every call, so they follow a resize; the forward one is disabled
    // once the last tab's right edge is in view.
    const bool overflow = !_lefts.empty() && _lefts.back() > width();
    _scrollBack->setVisible(overflow);
    _scrollOn->setVisible(overflow);
    _scrollBack->move(0, 0);
    _scrollOn->move(width() - buttonWidth, 0);
    _scrollBack->setEnabled(_offset > 0);
    _scrollOn->setEnabled(overflow && _offset < _lefts.back() - _viewWidth());
}

QSize ViewTabBar::sizeHint() const
{
    // Asks for the width of all tabs; the Expanding policy still lets the bar be narrower and
    // scroll.
    return QSize(_lefts.empty() ? 0 : _lefts.back(), barHeight);
}

void ViewTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize changes the view width, so the offset is clamped again and the selected tab kept in
    // view.
    _scrollTo(_offset);
    _ensureVisible(_current);
}

void ViewTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool overflow = _lefts.back() > width();
    // Tabs are clipped to the space between the chevron buttons.
    if (overflow)
        painter.setClipRect(QRect(buttonWidth, 0, width() - 2 * buttonWidth, height()));
    const QColor white = theme::color(theme::textOnDark);
    const QColor dimmed = theme::withOpacity(theme::textOnDark, 0.6);
    // Only the tabs in view.
    const int first =
        static_cast<int>(std::upper_bound(_lefts.begin(), _lefts.end(), _offset) - _lefts.begin()) -
        1;
    // upper_bound finds the first left edge past _offset, and the tab before it is the one the
    // offset falls in: with _lefts 0, 100, 250 and offset 120, first is 1. The loop stops at the
    // first tab that starts beyond the widget's right edge.
    for (int i = std::max(0, first); i < count(); ++i) {
        const QRect box = tabRect(i);
        if (box.left() > width())
            break;
        const bool selected = i == _current;
        // The bottom indicatorHeight pixels are left for the line under the selected tab.
        QRect content = box.adjusted(tabPadding, 0, -tabPadding, -indicatorHeight);
        if (!_icons.at(i).isNull()) {
            const QRect icon(content.left(), content.top() + (content.height() - iconSize) / 2,
                             iconSize, iconSize);
            _icons.at(i).paint(&painter, icon);
            content.setLeft(icon.right() + 1 + iconGap);
        }
        painter.setFont(tabFont(font(), selected));
        painter.setPen(selected ? white : dimmed);
        painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, shownLabel(i));
        if (selected)
            painter.fillRect(
                QRect(box.left(), box.bottom() + 1 - indicatorHeight, box.width(), indicatorHeight),
                white);
        if (selected && hasFocus()) {
            // A solid white ring on the bar's navy, as the bar's other controls show focus.
            painter.setPen(QPen(white, theme::focusRingWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(box).adjusted(5, 7, -5, -7), 6, 6);
        }
    }
}

void ViewTabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A left press on a tab selects it and emits currentChanged; a press on no tab changes
    // nothing.
    const int tab = _tabAt(event->position().toPoint());
    if (tab >= 0)
        setCurrentIndex(tab);
}

void ViewTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const int tab = _tabAt(event->position().toPoint());
    // The tooltip holds the whole label only while the pointer is on a tab shown cut; an empty
    // tooltip elsewhere shows none.
    const bool cut = tab >= 0 && shownLabel(tab) != _labels.at(tab);
    setToolTip(cut ? _labels.at(tab) : QString());
    QWidget::mouseMoveEvent(event);
}

void ViewTabBar::wheelEvent(QWheelEvent *event)
{
    // Either wheel direction scrolls the tabs sideways.
    const QPoint delta = event->angleDelta();
    // The larger axis drives the scroll, so an ordinary vertical wheel scrolls the tabs too.
    const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    // Without overflow, or with no delta, QWidget's handler ignores the event, so it passes to the
    // parent.
    if (_lefts.back() <= width() || step == 0)
        return QWidget::wheelEvent(event);
    // A notch of 120 eighths of a degree scrolls 60 pixels; a positive delta scrolls back towards
    // the first tab.
    _scrollTo(_offset - step / 2);
    event->accept();
}

void ViewTabBar::keyPressEvent(QKeyEvent *event)
{
    // Moving by other keys ends a search; the next letter starts a new one from there.
    if (event->text().isEmpty())
        _typed.clear();
    // Arrow, Home and End keys go through setCurrentIndex, which emits the change and ignores −1
    // and count() at the ends.
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentIndex(_current - 1);
        return;
    case Qt::Key_Right:
        setCurrentIndex(_current + 1);
        return;
    case Qt::Key_Home:
        setCurrentIndex(0);
        return;
    case Qt::Key_End:
        setCurrentIndex(count() - 1);
        return;
    default:
        if (!_typeAhead(event))
            QWidget::keyPressEvent(event);
    }
}

bool ViewTabBar::_typeAhead(const QKeyEvent *event)
{
    const QString text = event->text();
    // Non-printing keys and chords with Control, Alt or Meta are not part of a search.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Keys typed within the platform's interval spell one prefix; a pause starts another.
    if (!_lastTyped.isValid() || _lastTyped.elapsed() > QApplication::keyboardInputInterval())
        _typed.clear();
    // A space starts nothing, but names go on after one.
    if (_typed.isEmpty() && text.at(0).isSpace())
        return false;
    // The interval counts from each key, so steady typing keeps building one prefix.
    _lastTyped.start();
    _typed += text;
    // The same letter again and again steps through the labels that start with it; otherwise
    // the selected tab stays while it still matches the longer prefix.
    const bool oneLetter = _typed.count(_typed.at(0)) == _typed.size();
    const QString prefix = oneLetter ? _typed.left(1) : _typed;
    // Typing "b" three times steps through the labels starting with b after the current tab.
    // Typing "br" keeps the current tab if it starts with "br", because the search starts at it.
    const int from = oneLetter ? _current + 1 : std::max(_current, 0);
    // The search wraps from the end to the start and tries each tab once; with no tabs nothing is
    // tried, though the key still counts as taken.
    for (int step = 0; step < count(); ++step) {
        const int i = (from + step) % count();
        if (_labels.at(i).startsWith(prefix, Qt::CaseInsensitive)) {
            setCurrentIndex(i);
            break;
        }
    }
    // The key counts as taken even when no label matches, so a stray letter does not fall through
    // to other handlers.
    return true;
}
