/*
 * Parses the command line with Qt and words the failures itself. Qt's parser alone decides whether
 * the arguments are accepted. Only after it refuses them does a second walk over the same list
 * look for the first argument to blame, so that walk has to follow the parser's rules.
 */
#include "Arguments.h"

namespace ZelSystem {

namespace {

QCommandLineOption const* findOption(QList<QCommandLineOption> const& options, QString const& name)
{
    for (QCommandLineOption const& option : options)
        if (option.names().contains(name))
            return &option;
    return nullptr;
}

// Walks the arguments as the parser does and names the first one it could
// not take; the parser's own text when none is found.
QString firstProblem(QCommandLineParser const& parser, QList<QCommandLineOption> const& options,
                     QStringList const& arguments)
{
    // Starts at 1 because entry 0 is the program's name.
    for (int i = 1; i < arguments.size(); ++i) {
        QString const& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-')))
            continue;
        QString const spelled = argument.section(QLatin1Char('='), 0, 0);
        QString const name = spelled.mid(spelled.startsWith(QLatin1String("--")) ? 2 : 1);
        QCommandLineOption const* option = findOption(options, name);
        if (!option)
            return QStringLiteral("unknown option %1").arg(spelled);
        // For "--unit=cm", spelled is "--unit" and name is "unit"; the longer argument shows a
        // value is attached. "--quiet=" counts as attached too.
        bool const attached = argument.size() > spelled.size();
        if (option->valueName().isEmpty()) {
            if (attached)
                return QStringLiteral("option %1 takes no value").arg(spelled);
        } else if (!attached) {
            if (i + 1 == arguments.size())
                return QStringLiteral("option %1 needs a value").arg(spelled);
            // Steps over the value, so that in "--scale -5" the "-5" is not reported as an unknown
            // option.
            ++i;
        }
    }
    return parser.errorText();
}

} // namespace

bool parseArguments(QCommandLineParser& parser, QList<QCommandLineOption> const& options, QStringList const& arguments,
                    QString& problem)
{
    // Must be set before parse: by default Qt reads "-quiet" as the single-letter options q, u, i,
    // e and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options);
    if (parser.parse(arguments))
        return true;
    problem = firstProblem(parser, options, arguments);
    return false;
}

} // namespace ZelSystem
