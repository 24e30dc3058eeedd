/*
 * Makes a centred, word-wrapped label owned by parent; plain text keeps any markup in text from
 * being rendered.
 */
#include "timetable_placeholder.h"

#include <style.h>

#include <QLabel>

QLabel *makeTimetablePlaceholder(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("placeholder"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    Style::setTextStyle(label, Style::TextStyle::Secondary);
    return label;
}
