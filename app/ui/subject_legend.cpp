#include "subject_legend.h"

#include "flow_layout.h"
#include "theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int swatchSize = 12;
constexpr int swatchGap = 6;

// One square and its name, painted: a legend of many subjects stays one widget per item.
class LegendItem : public QWidget
{
public:
    LegendItem(const SubjectLegend::Entry &entry, QWidget *parent) : QWidget(parent), _entry(entry)
    {
        QFont f = font();
        f.setPixelSize(12);
        setFont(f);
        setAccessibleName(entry.name);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(swatchSize + swatchGap + metrics.horizontalAdvance(_entry.name),
                     std::max(swatchSize, metrics.height()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_entry.colour);
        painter.drawRoundedRect(QRectF(0, (height() - swatchSize) / 2.0, swatchSize, swatchSize), 3,
                                3);
        painter.setPen(theme::color(theme::textPrimary));
        painter.drawText(rect().adjusted(swatchSize + swatchGap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, _entry.name);
    }

private:
    SubjectLegend::Entry _entry;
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
    if (entries == _entries)
        return;
    _entries = entries;
    while (QLayoutItem *item = _flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Entry &entry : entries)
        _flow->addWidget(new LegendItem(entry, this));
    setVisible(!entries.isEmpty());
}

void SubjectLegend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::color(theme::surface));
}
