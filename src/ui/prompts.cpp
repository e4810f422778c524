// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/prompts.h"

#include <QFileDialog>
#include <QMessageBox>

// Asks the user through Qt's modal message boxes and file dialogs, which return once answered.
// askYesNo works on any Prompts and maps its three answers to true, false or nullopt; as No also
// gives a filled optional, callers must tell an optional holding false from an empty one.
std::optional<bool> askYesNo(Prompts& prompts, const QString& text) {
    switch (prompts.ask(text)) {
        case Answer::Yes:
            return true;
        case Answer::No:
            return false;
        case Answer::Cancel:
            break;
    }
    return std::nullopt;
}

void DialogPrompts::inform(const QString& text) {
    QMessageBox::information(parent_, QString(), text, QMessageBox::Ok);
}

Answer DialogPrompts::ask(const QString& text) {
    // Yes is the default button, so Enter accepts.
    auto r = QMessageBox::question(parent_, QString(), text,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                   QMessageBox::Yes);
    if (r == QMessageBox::Yes) return Answer::Yes;
    if (r == QMessageBox::No) return Answer::No;
    // Closing the box without a choice counts as Cancel too.
    return Answer::Cancel;
}

bool DialogPrompts::confirm(const QString& text) {
    return QMessageBox::question(parent_, QString(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

QString DialogPrompts::openFile(const QString& title) {
    return QFileDialog::getOpenFileName(parent_, title, QString(), QString());
}

QString DialogPrompts::saveFile(const QString& title) {
    // DontConfirmOverwrite makes the dialog return an existing file's name without a question, so
    // any such question is up to the caller.
    return QFileDialog::getSaveFileName(parent_, title, QString(), QString(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString DialogPrompts::directory(const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(parent_, title, start);
}
