/*
 * Empties a layout item by item, going into nested layouts; each widget is hidden, unparented and
 * deleted later, and each item deleted.
 */
#include "layout_clear.h"

#include <QLayout>
#include <QWidget>

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            dropWidget(widget);
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

void dropWidget(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}
