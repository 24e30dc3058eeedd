#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QAction;
class QIcon;
class QLabel;
class QLineEdit;
class QToolButton;

// An outlined Material text field: a white box with a leading icon, its label floating on the
// top border once the box holds text or the focus, an optional control at its end, and the
// validation message under it. The message is set only by the form, never while typing.
// The accent colours the icon, the focused label and (through the style sheet's accent
// rules) the focused border.
class TextField : public QWidget
{
    Q_OBJECT

public:
    // objectName names the line edit; the field, its message and its end control carry it
    // with the suffixes "Box", "Error" and "Trailing", so that tests and tools find them.
    // The field is hidden with its box. An icon of 0 leaves the box without one.
    TextField(const QString &label, char16_t icon, const QString &objectName,
              QWidget *parent = nullptr);

    // Icon and focused label in the accent instead of the neutral grey and navy.
    void setAccentColor(const QColor &accent);

    QLineEdit *lineEdit() const { return _edit; }
    QString text() const;
    QString label() const { return _label; }
    // An example shown inside the box while the label floats above an empty field.
    QString hint() const { return _hint; }
    void setHint(const QString &hint);
    void setText(const QString &text);

    // A control at the end of the box; the field has at most one.
    QAction *addTrailingAction(const QIcon &icon);
    QToolButton *trailingButton() const { return _trailing; }

    QString errorText() const { return _errorText; }
    void setErrorText(const QString &message);
    void clearError() { setErrorText(QString()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _placeOverlays();
    void _updateFloatingLabel();

    QString _label;
    QString _hint;
    char16_t _icon;
    std::optional<QColor> _accent;
    QAction *_leading = nullptr;
    QString _errorText;
    QLineEdit *_edit = nullptr;
    QWidget *_floatingLabel = nullptr;
    QToolButton *_trailing = nullptr;
    QLabel *_error = nullptr;
};
