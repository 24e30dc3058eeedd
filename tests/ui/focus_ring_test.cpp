#include "app_bar.h"
#include "style.h"
#include "style_sheet.h"
#include "widget_checks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ControlCase
{
    const char *name;
    // Makes the control inside page and returns it.
    std::function<QWidget *(QWidget *page)> make;
};

void PrintTo(const ControlCase &c, std::ostream *out)
{
    *out << c.name;
}

class FocusRingTest : public ::testing::TestWithParam<ControlCase>
{
protected:
    void SetUp() override { qApp->setStyleSheet(applicationStyleSheet()); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

QPushButton *button(QWidget *page, Style::ButtonKind kind, bool onDark = false)
{
    auto *b = new QPushButton(QStringLiteral("Save"), page);
    Style::setButtonKind(b, kind, onDark);
    return b;
}

TEST_P(FocusRingTest, TheFocusedControlLooksFocused)
{
    QWidget window;
    window.resize(400, 200);
    auto *page = new QWidget(&window);
    Style::setPage(page);
    auto *column = new QVBoxLayout(page);
    QWidget *control = GetParam().make(page);
    for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        column->addWidget(child);
    auto *other = new QLineEdit(page);
    column->addWidget(other);
    page->resize(400, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_TRUE(widgetChecks::showsFocus(control));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, FocusRingTest,
    ::testing::Values(
        ControlCase{"FilledButton",
                    [](QWidget *p) { return button(p, Style::ButtonKind::Filled); }},
        ControlCase{"TextButton", [](QWidget *p) { return button(p, Style::ButtonKind::Text); }},
        ControlCase{"OutlinedButton",
                    [](QWidget *p) { return button(p, Style::ButtonKind::Outlined); }},
        ControlCase{"TonalButton", [](QWidget *p) { return button(p, Style::ButtonKind::Tonal); }},
        ControlCase{"TextButtonOnNavy",
                    [](QWidget *p) {
                        Style::setPage(p, Style::Page::Navy);
                        return button(p, Style::ButtonKind::Text, true);
                    }},
        ControlCase{"ToolButton",
                    [](QWidget *p) -> QWidget * {
                        auto *b = new QToolButton(p);
                        b->setText(QStringLiteral("x"));
                        return b;
                    }},
        ControlCase{"AppBarAction",
                    [](QWidget *p) -> QWidget * {
                        auto *bar = new AppBar(QStringLiteral("Brevanto"), p);
                        return bar->addIconAction(QIcon(), QStringLiteral("Settings"));
                    }},
        ControlCase{"LineEdit", [](QWidget *p) -> QWidget * { return new QLineEdit(p); }},
        ControlCase{"ComboBox",
                    [](QWidget *p) -> QWidget * {
                        auto *c = new QComboBox(p);
                        c->addItems({QStringLiteral("Mon"), QStringLiteral("Tue")});
                        return c;
                    }},
        ControlCase{"SpinBox", [](QWidget *p) -> QWidget * { return new QSpinBox(p); }},
        ControlCase{"Slider",
                    [](QWidget *p) -> QWidget * { return new QSlider(Qt::Horizontal, p); }},
        ControlCase{
            "CheckBox",
            [](QWidget *p) -> QWidget * { return new QCheckBox(QStringLiteral("Maths"), p); }},
        ControlCase{
            "RadioButton",
            [](QWidget *p) -> QWidget * { return new QRadioButton(QStringLiteral("Maths"), p); }},
        ControlCase{"TabBar",
                    [](QWidget *p) -> QWidget * {
                        auto *t = new QTabBar(p);
                        t->addTab(QStringLiteral("Ann"));
                        t->addTab(QStringLiteral("Bob"));
                        return t;
                    }}),
    [](const ::testing::TestParamInfo<ControlCase> &info) { return info.param.name; });

} // namespace
