#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows that wrap at the available width, as text wraps: legends, chips
// and other short items whose number the screen does not know in advance. An item wider than
// the row on its own gets the row's width, down to its widget's minimumSizeHint, and cuts its
// text: one long name never widens what holds the flow.
class FlowLayout : public QLayout
{
public:
    // alignment: Qt::AlignLeft or Qt::AlignRight, where each row's items gather.
    explicit FlowLayout(QWidget *parent = nullptr, int horizontalSpacing = 8,
                        int verticalSpacing = 8, Qt::Alignment alignment = Qt::AlignLeft);
    ~FlowLayout() override;

    FlowLayout(const FlowLayout &) = delete;
    FlowLayout &operator=(const FlowLayout &) = delete;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // The size an item takes in a row of the given width.
    static QSize _itemSize(const QLayoutItem *item, int rowWidth);
    // Places the items within rect when apply is set; answers the height the rows take.
    int _arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> _items;
    int _horizontalSpacing;
    int _verticalSpacing;
    Qt::Alignment _alignment;
};
