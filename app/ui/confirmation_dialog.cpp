#include "confirmation_dialog.h"

#include "dialog_answer.h"
#include "style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmationDialog::ConfirmationDialog(const QString &title, const QString &text,
                                       const QString &confirmLabel, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(360);
    setMaximumWidth(560);

    auto *heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    Style::setTextStyle(heading, Style::TextStyle::Headline);

    _text = new QLabel(text, this);
    _text->setTextFormat(Qt::PlainText);
    _text->setWordWrap(true);
    Style::setTextStyle(_text, Style::TextStyle::Secondary);

    _cancel = new QPushButton(tr("Cancel"), this);
    Style::setButtonKind(_cancel, Style::ButtonKind::Text);
    _cancel->setAutoDefault(false);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);

    _confirm = new QPushButton(confirmLabel, this);
    Style::setButtonKind(_confirm, Style::ButtonKind::Text);
    Style::setAccent(_confirm, theme::Accent::Danger);
    // Enter must not confirm a deletion by accident.
    _confirm->setAutoDefault(false);
    connect(_confirm, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_confirm);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(_text);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

QString ConfirmationDialog::text() const
{
    return _text->text();
}

QCoro::Task<bool> ConfirmationDialog::ask(QWidget *parent, const QString &title,
                                          const QString &text, const QString &confirmLabel)
{
    auto *dialog = new ConfirmationDialog(title, text, confirmLabel, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const int result = co_await DialogAnswer::wait(dialog);
    co_return result == QDialog::Accepted;
}
