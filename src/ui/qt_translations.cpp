// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

bool useQtTranslations(std::string_view langage) {
    // One translator, owned by the application: a program started again in the same process
    // (the window tests) switches it rather than piling up another.
    static QPointer<QTranslator> french;
    if (langage != "FR") {
        if (french) QCoreApplication::removeTranslator(french);
        return true;
    }
    if (!french) {
        french = new QTranslator(QCoreApplication::instance());
        if (!french->load(QStringLiteral("qtbase_fr"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete french.data();
            return false;
        }
    }
    QCoreApplication::removeTranslator(french);  // installed once, not twice
    QCoreApplication::installTranslator(french);
    return true;
}
