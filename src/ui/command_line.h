// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: the working directory to use (--dir DIR), --help and --version.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
    QString directory;  // the working directory asked for; empty: the current one
};

// Reads the arguments left once Qt took its own (the first is the program). --help and --version
// print their text and end the program; so does an unknown option or an argument the program
// does not take, with the reason.
CommandLine readCommandLine(const QStringList& arguments);

// Makes `directory` the working directory, creating it (and its parents) when missing. Returns
// why it cannot; empty on success.
QString enterWorkingDirectory(const QString& directory);
