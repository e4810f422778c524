// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a start: an empty Qt main window of the program's default size, shown, then the
// event loop; with TALIVEN_EXIT_WHEN_SHOWN it ends once the window is drawn, as the program does.
#include <QApplication>
#include <QMainWindow>

#include "ui/exit_when_shown.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ExitWhenShown::installIfAsked();
    QMainWindow window;
    window.resize(1180, 760);  // the main window's size in its form
    window.show();
    return QApplication::exec();
}
