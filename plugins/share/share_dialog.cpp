/*
 * Builds a small dialog that names the file and offers three buttons. Each button closes the
 * dialog with its own Choice as the result code, which the finished signal then carries.
 */
#include "share_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ShareDialog::ShareDialog(const QString &fileName, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Share"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Share \"%1\"").arg(fileName), this);
    // Plain text keeps the characters of a file name from being read as markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *openWith =
        buttons->addButton(QStringLiteral("Open With…"), QDialogButtonBox::ActionRole);
    openWith->setObjectName(QStringLiteral("openWith"));
    QPushButton *email =
        buttons->addButton(QStringLiteral("Send by E-mail…"), QDialogButtonBox::ActionRole);
    email->setObjectName(QStringLiteral("email"));
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    openWith->setDefault(true);
    layout->addWidget(buttons);

    connect(openWith, &QPushButton::clicked, this, [this] { done(OpenWith); });
    connect(email, &QPushButton::clicked, this, [this] { done(Email); });
    // Dismissed is 0, the same code a rejected dialog closes with, so closing the window or
    // pressing Escape also reads as dismissed.
    connect(cancel, &QPushButton::clicked, this, [this] { done(Dismissed); });
}
