// A small app module for the loader and host tests. It logs how it was started, answers on the
// channel "brevanto_test/module" with what it was given, and puts a label into the view as its
// root. Arguments change what it does:
//   --close-when-shown  closes the window once its root has been shown
//   --throw             throws from the entry point after putting its root in place
//   --hold-first-close  refuses the first close of the window, as a module does that asks the
//                       user first, and closes the window itself on the next turn

#include <app_module_context.h>
#include <messenger.h>

#include <QCloseEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>
#include <stdexcept>

namespace {

void logLine(const QString &text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
}

class TestRoot : public QLabel
{
public:
    TestRoot(const QString &text, bool closeWhenShown, bool holdFirstClose, QWidget *view)
        : QLabel(text, view), m_closeWhenShown(closeWhenShown), m_holdClose(holdFirstClose)
    {
        setObjectName(QStringLiteral("testModuleRoot"));
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QLabel::showEvent(event);
        logLine(QStringLiteral("[TestModule] window shown: %1").arg(window()->windowTitle()));
        if (m_closeWhenShown)
            QTimer::singleShot(0, this, [this] { window()->close(); });
    }

    void closeEvent(QCloseEvent *event) override
    {
        if (!m_holdClose) {
            event->accept();
            return;
        }
        m_holdClose = false;
        event->ignore();
        logLine(QStringLiteral("[TestModule] close held"));
        QTimer::singleShot(0, this, [this] { window()->close(); });
    }

private:
    bool m_closeWhenShown;
    bool m_holdClose;
};

} // namespace

BREVANTO_APP_ENTRY_POINT void brevanto_app_main(const BrevantoEngineContext *context)
{
    QStringList arguments;
    for (int index = 0; index < context->argumentCount; ++index)
        arguments.append(QString::fromUtf8(context->arguments[index]));
    QStringList shown;
    for (const QString &argument : std::as_const(arguments))
        shown.append(QLatin1Char('<') + argument + QLatin1Char('>'));
    logLine(QStringLiteral("[TestModule] started with %1 arguments: %2").arg(arguments.size()).arg(shown.join(QLatin1Char(' '))));

    QVariantList argumentValues;
    for (const QString &argument : std::as_const(arguments))
        argumentValues.append(argument);
    const QVariantMap started{
        {QStringLiteral("arguments"), argumentValues},
        {QStringLiteral("assetsPath"), QString::fromUtf8(context->assetsPath)},
        {QStringLiteral("structSize"), static_cast<qint64>(context->structSize)},
    };
    context->messenger->setMessageHandler(QStringLiteral("brevanto_test/module"),
                                          [started](const QVariant &, engine::Messenger::Reply reply) { reply(started); });

    new TestRoot(QStringLiteral("Test module"), arguments.contains(QStringLiteral("--close-when-shown")),
                 arguments.contains(QStringLiteral("--hold-first-close")), context->view);
    if (arguments.contains(QStringLiteral("--throw")))
        throw std::runtime_error("the test module was asked to fail");
}
