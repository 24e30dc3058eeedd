/*
 * Shows a legend of subjects as coloured squares with their names, wrapped across lines by a
 * FlowLayout. setEntries rebuilds one painted LegendItem per entry, but only when the list has
 * changed, and it hides the whole legend while the list is empty. shownName and toolTipOf read
 * back an item's possibly shortened name and its tooltip by position. They return an empty string
 * when there is no item at that index.
 */
#include "subject_legend.h"

#include "elided_label.h"
#include "flow_layout.h"
#include "theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int swatchSize = 12;
constexpr int swatchGap = 6;

// One square and its name, painted: a legend of many subjects stays one widget per item. Given
// less width than its name needs, it cuts the name with "…" and shows it whole in its tooltip.
class LegendItem : public QWidget
{
public:
    LegendItem(const SubjectLegend::Entry &entry, QWidget *parent) : QWidget(parent), _entry(entry)
    {
        QFont f = font();
        f.setPixelSize(12);
        setFont(f);
        setAccessibleName(entry.name);
        _elide();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The preferred width fits the square, the gap and the whole name. The height is the
        // larger of the square and one line of text.
        return QSize(swatchSize + swatchGap + metrics.horizontalAdvance(_entry.name),
                     std::max(swatchSize, metrics.height()));
    }

    QSize minimumSizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The least width fits only an ellipsis, or the whole name when that is narrower still.
        // This lets the flow layout shrink an item down to its square plus an ellipsis.
        const int least = std::min(metrics.horizontalAdvance(QStringLiteral("\u2026")),
                                   metrics.horizontalAdvance(_entry.name));
        return QSize(swatchSize + swatchGap + least, sizeHint().height());
    }

    QString shownName() const { return _shown; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_entry.colour);
        // The square is centred vertically, with corners rounded by 3 pixels.
        painter.drawRoundedRect(QRectF(0, (height() - swatchSize) / 2.0, swatchSize, swatchSize), 3,
                                3);
        painter.setPen(theme::color(theme::textPrimary));
        painter.drawText(rect().adjusted(swatchSize + swatchGap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, _shown);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        _elide();
    }

private:
    void _elide()
    {
        // The name is elided to the width left after the square and the gap. This runs at
        // construction, when the width is still the default, and again on every resize. A tooltip
        // is set only when the name was shortened.
        _shown = ElidedLabel::elide(fontMetrics(), QString(), _entry.name, QString(),
                                    width() - swatchSize - swatchGap);
        setToolTip(_shown == _entry.name ? QString() : _entry.name);
        update();
    }

    SubjectLegend::Entry _entry;
    QString _shown;
};

} // namespace

SubjectLegend::SubjectLegend(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("subjectLegend"));
    _flow = new FlowLayout(this, 16, 6);
    _flow->setContentsMargins(16, 10, 16, 10);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hide();
}

void SubjectLegend::setEntries(const QList<Entry> &entries)
{
    // An unchanged list returns at once, so the existing items and their elided names are kept.
    if (entries == _entries)
        return;
    _entries = entries;
    // takeAt(0) is repeated until the layout is empty. Each item's widget is deleted along with
    // its layout item.
    while (QLayoutItem *item = _flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Entry &entry : entries)
        _flow->addWidget(new LegendItem(entry, this));
    // Hiding while empty keeps an empty legend from taking up its margins.
    setVisible(!entries.isEmpty());
}

QString SubjectLegend::shownName(qsizetype index) const
{
    const QLayoutItem *item = _flow->itemAt(static_cast<int>(index));
    // The cast relies on setEntries putting only LegendItem widgets into the layout.
    return item ? static_cast<const LegendItem *>(item->widget())->shownName() : QString();
}

QString SubjectLegend::toolTipOf(qsizetype index) const
{
    const QLayoutItem *item = _flow->itemAt(static_cast<int>(index));
    return item ? item->widget()->toolTip() : QString();
}

void SubjectLegend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The widget's whole area is filled with the surface colour behind the items, because a plain
    // QWidget subclass draws no background of its own.
    painter.fillRect(rect(), theme::color(theme::surface));
}
