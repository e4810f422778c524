// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Turns the program's arguments into the directory asked for, then makes that directory current.
// The two functions are independent: the text from readCommandLine is what enterWorkingDirectory
// takes, and its reason for failing comes back as a string, so the caller decides how to show it.
CommandLine readCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Workbench for observers of variable stars. Taliven works in its working directory: its "
        "settings (taliven.ini), the catalogue and every file it writes are there."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dir(QStringLiteral("dir"),
                                 QStringLiteral("Work in the directory DIR (created when missing) "
                                                "instead of the current directory."),
                                 QStringLiteral("DIR"));
    parser.addOption(dir);
    parser.process(arguments);
    if (!parser.positionalArguments().isEmpty()) {
        // showHelp prints the help and ends the program with status 1, so the return below is
        // reached only without stray arguments.
        parser.showHelp(1);
    }
    return CommandLine{parser.value(dir)};
}

QString enterWorkingDirectory(const QString& directory) {
    const QFileInfo info(directory);
    if (info.exists() && !info.isDir())
        return QStringLiteral("\"%1\" is not a directory.").arg(directory);
    // mkpath also succeeds when the directory already exists, so an existing one needs no case of
    // its own.
    if (!QDir().mkpath(directory))
        return QStringLiteral("Cannot create the directory \"%1\".").arg(directory);
    if (!QDir::setCurrent(directory))
        return QStringLiteral("Cannot work in the directory \"%1\".").arg(directory);
    return {};
}
