#pragma once

#include "host_window.h"

#include <engine_project.h>
#include <view_controller.h>

#include <QCoreApplication>
#include <QString>

#include <memory>

// The main window: when it opens it starts the engine at the size of its client area, registers
// the plug-ins, makes the engine's view its content and shows itself once the engine has produced
// its first frame. It offers each of its events to the engine first, and takes the engine down
// when it is closed.
class EngineHostWindow : public HostWindow
{
public:
    // Relative paths of the project are taken from baseDirectory, by default the program's folder.
    explicit EngineHostWindow(engine::EngineProject project,
                              QString baseDirectory = QCoreApplication::applicationDirPath());
    ~EngineHostWindow() override;

    engine::ViewController *viewController() const { return m_viewController.get(); }

protected:
    bool onOpened() override;
    void onClosing() override;
    bool event(QEvent *event) override;

private:
    engine::EngineProject m_project;
    QString m_baseDirectory;
    std::unique_ptr<engine::ViewController> m_viewController;
};
