#pragma once
// The main window as the library window tests start it: no catalogue import, no hot keys or
// tray, every question answered Yes and every error a test failure.
#include "shell/frmmain.h"
#include "shell/library/librarycontroller.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<TFrmMain> StartLibraryWindow()
{
    TMainWindowOptions options;
    options.ImportCatalogue = false;
    options.RegisterHotKeys = false;
    options.CreateTray = false;
    auto window = std::make_unique<TFrmMain>(options);
    window->Ask = [](const QString&) { return true; };
    window->ShowError = [](const QString& message) { ADD_FAILURE() << message.toStdString(); };
    window->show();
    QCoreApplication::processEvents();
    return window;
}

inline void CloseLibraryWindow(TFrmMain& window)
{
    window.SetSessionEnding(true);
    window.close();
}

inline TLibraryController& LibraryOf(TFrmMain& window)
{
    auto* library = window.findChild<TLibraryController*>();
    EXPECT_TRUE(library);
    return *library;
}
