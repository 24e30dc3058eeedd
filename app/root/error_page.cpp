#include "error_page.h"

#include <style.h>

#include <QLabel>
#include <QVBoxLayout>

ErrorPage::ErrorPage(const QString &errorText, const QString &objectName, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    Style::setPage(this);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(errorText, this);
    label->setWordWrap(true);
    Style::setTextStyle(label, Style::TextStyle::Secondary);
    layout->addWidget(label, 0, Qt::AlignCenter);
}
