#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

// The extended floating action button of a page: an icon and a label on a rounded pill in the
// page's accent, lifted by a shadow, kept at the bottom right corner of its parent above the
// content. Painted by hand: a graphics effect would paint it over the dialogs' scrim.
class FloatingActionButton : public QAbstractButton
{
    Q_OBJECT

public:
    // parent is the page the button floats over.
    FloatingActionButton(char16_t glyph, const QString &label, const QColor &accent,
                         QWidget *parent);

    // Room that the content under the button keeps free at its end, so that the last item can
    // be scrolled out from under it.
    static constexpr int clearance = 88;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void _place();

    QColor _accent;
    QPixmap _icon;
    bool _hovered = false;
};
