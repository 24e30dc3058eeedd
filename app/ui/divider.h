#pragma once

#include <QWidget>

// A one-pixel horizontal rule in the divider colour, between groups inside a card.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
