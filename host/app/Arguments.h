#pragma once
// The command line of trel-import.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

namespace ZelSystem {

// Parses the program's arguments with the options given. Every argument is
// the program's own: a word after one dash is a long option ("-quiet"), "-"
// alone is a value. On failure, problem holds the first problem of the command
// line in the program's words ("unknown option -platform").
bool parseArguments(QCommandLineParser& parser, QList<QCommandLineOption> const& options, QStringList const& arguments,
                    QString& problem);

} // namespace ZelSystem
