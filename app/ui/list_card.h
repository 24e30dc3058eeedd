#pragma once

#include "card.h"

#include <QColor>
#include <QPixmap>

class ElidedLabel;
class QLabel;
class QToolButton;

// One row of a set-up list: a badge, the item's name with a detail line under it, and an
// edit and a red delete icon button at the end. A click anywhere else on the card, or Return
// or Space on it, asks for the edit too.
class ListCard : public Card
{
    Q_OBJECT

public:
    explicit ListCard(QWidget *parent = nullptr);

    void setBadge(const QPixmap &pixmap);
    QString name() const;
    void setName(const QString &name);
    QString detail() const;
    // The detail line in the secondary grey, or in its own colour (and italics).
    void setDetail(const QString &text);
    void setDetail(const QString &text, const QColor &colour, bool italic = false);
    QColor detailColor() const { return _detailColour; }
    bool isDetailItalic() const { return _detailItalic; }

    QToolButton *editButton() const { return _edit; }
    QToolButton *deleteButton() const { return _delete; }

Q_SIGNALS:
    void editRequested();
    void deleteRequested();

private:
    QLabel *_badge = nullptr;
    ElidedLabel *_name = nullptr;
    ElidedLabel *_detail = nullptr;
    QColor _detailColour;
    bool _detailItalic = false;
    QToolButton *_edit = nullptr;
    QToolButton *_delete = nullptr;
};
