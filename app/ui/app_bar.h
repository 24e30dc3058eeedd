#pragma once

#include <QColor>
#include <QWidget>

class ElidedLabel;
class QHBoxLayout;
class QIcon;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The flat bar at the top of a page: an optional back arrow, the title in bold and the page's
// actions at the right end. Its colour is the page's accent (navy unless a set-up screen says
// otherwise). The navigation stack shows the back arrow on every page above the root.
class AppBar : public QWidget
{
    Q_OBJECT

public:
    explicit AppBar(const QString &title = {}, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);

    QColor backgroundColor() const { return _background; }
    void setBackgroundColor(const QColor &color);

    bool isBackVisible() const;
    void setBackVisible(bool visible);
    QToolButton *backButton() const { return _back; }

    QToolButton *addIconAction(const QIcon &icon, const QString &toolTip);
    QPushButton *addTextAction(const QString &text);
    void addActionWidget(QWidget *widget);
    // A second row under the title, such as a tab bar; the bar grows to hold it.
    void setBottom(QWidget *widget);

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _updateInsets();

    QColor _background;
    QToolButton *_back = nullptr;
    ElidedLabel *_title = nullptr;
    QHBoxLayout *_row = nullptr;
    QHBoxLayout *_actions = nullptr;
    QVBoxLayout *_column = nullptr;
    QWidget *_bottom = nullptr;
};
