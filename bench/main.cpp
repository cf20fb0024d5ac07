#include "AudioBench.h"
#include "RecountBench.h"
#include "StartupBench.h"
#include "TableBench.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("glossarion-bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Timings of Glossarion's table engine.\n\n"
        "tables: builds a word table, plain and encrypted, and times a full scan against\n"
        "reading the file, the next-audio-number scan, a shuffle of the table and the end of a\n"
        "test's write-back (20 words of a 5,000-word encrypted table) against writing the same\n"
        "records with one flush to disk.\n\n"
        "recount: builds the 18 encrypted category tables of a learner and times the main\n"
        "window's recount of them against reading and decrypting the same files.\n\n"
        "startup <root>: times the start of glossarion from an installation under <root> for a\n"
        "prepared learner until its main window is shown, against a bare Qt window.\n\n"
        "audio: times 50 quick plays of a 1 s MP3 on the default sound output, from the call to\n"
        "the first samples handed to the output."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("benchmark"), QStringLiteral("tables or recount"));
    const QCommandLineOption recordsOption(
        QStringLiteral("records"),
        QStringLiteral("Records in each table (tables: 100000, recount: 5000)."),
        QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption folderOption(
        QStringLiteral("folder"),
        QStringLiteral("Folder for the tables, kept afterwards (default: a temporary folder "
                       "removed at the end)."),
        QStringLiteral("DIR"));
    const QCommandLineOption roundsOption(
        QStringLiteral("rounds"),
        QStringLiteral("Runs of each timed scan; the fastest counts (5)."), QStringLiteral("N"),
        QStringLiteral("5"));
    parser.addOptions({ recordsOption, folderOption, roundsOption });
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
#ifdef GLOSSARION_STARTUP_BENCH
    if (args.size() == 2 && args.first() == QLatin1String("startup")) {
        bool roundsOk = false;
        const int rounds = parser.value(roundsOption).toInt(&roundsOk);
        if (!roundsOk || rounds < 1) {
            err << "--rounds takes a whole number of at least 1" << Qt::endl;
            return 2;
        }
        try {
            return bench::runStartupBench({ args.at(1), rounds }, out, err);
        } catch (const std::exception &e) {
            err << e.what() << Qt::endl;
            return 2;
        }
    }
#endif
#ifdef GLOSSARION_AUDIO_BENCH
    if (args == QStringList { QStringLiteral("audio") })
        return bench::runAudioBench(out, err);
#endif
    const bool recount = args == QStringList { QStringLiteral("recount") };
    if (args != QStringList { QStringLiteral("tables") } && !recount) {
        err << "usage: glossarion-bench tables|recount [--records N] [--folder DIR] [--rounds N]\n"
               "       glossarion-bench startup <root> [--rounds N]\n"
               "       glossarion-bench audio"
            << Qt::endl;
        return 2;
    }

    bench::TableBenchOptions options;
    bool recordsOk = false;
    bool roundsOk = false;
    options.records = parser.value(recordsOption).toInt(&recordsOk);
    options.rounds = parser.value(roundsOption).toInt(&roundsOk);
    options.folder = parser.value(folderOption);
    if (recount && !parser.isSet(recordsOption))
        options.records = bench::RecountBenchOptions().records;
    if (!recordsOk || options.records < 1 || !roundsOk || options.rounds < 1) {
        err << "--records and --rounds take a whole number of at least 1" << Qt::endl;
        return 2;
    }

    try {
        if (recount)
            return bench::runRecountBench({ options.records, options.folder, options.rounds }, out,
                                          err);
        return bench::runTableBench(options, out, err);
    } catch (const std::exception &e) {
        // Table errors name the file in their text.
        err << e.what() << Qt::endl;
        return 2;
    }
}
