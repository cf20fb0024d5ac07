// make-demo: builds the demo installation of Glossarion from the texts of the data folder.
#include "make-demo/BuildError.h"
#include "make-demo/DemoBuilder.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Pictures are drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QT_QPA_PLATFORM is read when this constructor picks the platform plugin, so it must be set
    // before this line.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("make-demo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds a complete Glossarion installation under <root>: the English program folder "
        "with its system tables, the installed language modules, stock audio, sounds, pictures, "
        "the help page and a package of every language for the language manager."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("root"),
                                 QStringLiteral("Folder of the installation (replaced when an "
                                                "earlier build made it)."));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("The source data folder."), QStringLiteral("folder"),
        QStringLiteral(GLOSSARION_DATA_DIR));
    const QCommandLineOption cacheOption(
        QStringLiteral("cache"),
        QStringLiteral("Where made audio is kept between builds (default <root>/../.demo-cache)."),
        QStringLiteral("folder"));
    const QCommandLineOption onlyOption(
        QStringLiteral("only"),
        QStringLiteral("Build only this stock category (may be given more than once)."),
        QStringLiteral("tag"));
    // The ideal thread count clamped to 2 to 4: 16 cores give 4, and 1 core gives 2.
    const int defaultJobs = qBound(2, QThread::idealThreadCount(), 4);
    const QCommandLineOption jobsOption(
        QStringLiteral("jobs"),
        QStringLiteral("Audio programs run at a time, 1 to 8 (default %1).").arg(defaultJobs),
        QStringLiteral("n"), QString::number(defaultJobs));
    const QCommandLineOption freshOption(
        QStringLiteral("fresh"),
        QStringLiteral("Build nothing: turn the installation an earlier build made in <root> into "
                       "a new one (not installed, no user), for the first-run installation."));
    parser.addOptions({ dataOption, cacheOption, onlyOption, jobsOption, freshOption });
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    bool jobsOk = false;
    const int jobs = parser.value(jobsOption).toInt(&jobsOk);
    // A non-numeric --jobs value leaves jobsOk false. Wrong root count or jobs outside 1 to 8
    // prints the help to stderr and exits with 2, separate from the 1 for a failed build.
    if (positional.size() != 1 || !jobsOk || jobs < 1 || jobs > 8) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    QTextStream log(stdout);
    // --fresh runs only makeFresh on the root and ignores every other option.
    if (parser.isSet(freshOption)) {
        try {
            DemoBuilder::makeFresh(positional.first());
        } catch (const BuildError &e) {
            std::fprintf(stderr, "make-demo: %s\n", qPrintable(e.message()));
            return 1;
        }
        log << "Fresh installation in " << positional.first() << Qt::endl;
        return 0;
    }

    DemoOptions options;
    options.root = positional.first();
    options.dataFolder = parser.value(dataOption);
    // Empty when --cache is not given; the option has no default of its own.
    options.cacheFolder = parser.value(cacheOption);
    options.onlyCategories = parser.values(onlyOption);
    options.parallelJobs = jobs;
#ifdef GLOSSARION_NEXT_PROGRAM
    // These are set only when the build defines GLOSSARION_NEXT_PROGRAM; otherwise they stay as
    // DemoOptions has them.
    options.updateProgram = QStringLiteral(GLOSSARION_NEXT_PROGRAM);
    options.updateVersion = QStringLiteral(GLOSSARION_NEXT_VERSION);
    options.updateKeyFolder = QStringLiteral(GLOSSARION_UPDATE_KEY_FOLDER);
#endif

    try {
        DemoBuilder builder(options, log);
        builder.build();
    } catch (const BuildError &e) {
        // Flushes the progress already logged to stdout before the error goes to stderr.
        log.flush();
        std::fprintf(stderr, "make-demo: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
