#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class FlowLayout;

// A white strip naming the subjects a week shows, each after a small square in its colour,
// wrapping into further lines. Without entries it hides and takes no space.
class SubjectLegend : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QString name;
        QColor colour;
        bool operator==(const Entry &) const = default;
    };

    explicit SubjectLegend(QWidget *parent = nullptr);

    void setEntries(const QList<Entry> &entries);
    const QList<Entry> &entries() const { return _entries; }
    // What the legend shows of the name of entry index, and the tooltip of that entry.
    QString shownName(qsizetype index) const;
    QString toolTipOf(qsizetype index) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Entry> _entries;
    FlowLayout *_flow = nullptr;
};
