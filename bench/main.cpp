/*
 * Entry point of the benchmark program: chooses the Qt application type the requested benchmark
 * needs, parses --records, --folder and --rounds, and dispatches on the positional arguments to
 * one of the bench run functions. Benchmarks behind GLOSSARION_*_BENCH macros exist only when the
 * macro is defined. A benchmark's return value becomes the exit code; bad options give 2 after a
 * message on stderr, as does a std::exception caught around a benchmark. Any arguments matching no
 * benchmark reach the final tables/recount path, which prints usage for anything else.
 */
#include "AudioBench.h"
#include "CompareBench.h"
#include "DrillsBench.h"
#include "FindBench.h"
#include "HostileListsBench.h"
#include "ImportBench.h"
#include "Mp3Bench.h"
#include "RecountBench.h"
#include "RestoreBench.h"
#include "ScaleBench.h"
#include "SpeechBench.h"
#include "StartupBench.h"
#include "TableBench.h"
#include "UninstallBench.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#ifdef GLOSSARION_DRILLS_BENCH
#include <QGuiApplication>
#endif
#ifdef GLOSSARION_SCALE_BENCH
#include <QApplication>
#endif
#include <QTextStream>

#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>

int main(int argc, char *argv[])
{
#ifdef GLOSSARION_SCALE_BENCH
    // The scale benchmark drives the program's windows, offscreen unless a display is asked for.
    const bool windows = std::any_of(
        argv + 1, argv + argc, [](const char *arg) { return std::string_view(arg) == "scale"; });
    if (windows && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set only for scale; otherwise null, and the next step picks the type.
    std::unique_ptr<QCoreApplication> widgetApplication;
    if (windows)
        widgetApplication = std::make_unique<QApplication>(argc, argv);
#else
    std::unique_ptr<QCoreApplication> widgetApplication;
#endif
#ifdef GLOSSARION_DRILLS_BENCH
    // Printing needs a GUI application; without a display it draws offscreen.
    const bool printing = std::any_of(
        argv + 1, argv + argc, [](const char *arg) { return std::string_view(arg) == "drills"; });
    // Drills only goes offscreen when no display of any kind is set, while scale does whenever
    // QT_QPA_PLATFORM is empty.
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication for scale wins over QGuiApplication for drills, and QCoreApplication serves
    // every other benchmark.
    std::unique_ptr<QCoreApplication> application = widgetApplication ? std::move(widgetApplication)
        : printing ? std::make_unique<QGuiApplication>(argc, argv)
                   : std::make_unique<QCoreApplication>(argc, argv);
#else
    std::unique_ptr<QCoreApplication> application = widgetApplication
        ? std::move(widgetApplication)
        : std::make_unique<QCoreApplication>(argc, argv);
#endif
    // application keeps ownership until main returns; app is only a handle.
    QCoreApplication &app = *application;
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
        "restore: builds a learner's full data folder and times making a restore point against\n"
        "zip -P of the same files, and restoring it against unzip -P.\n\n"
        "startup <root>: times the start of glossarion from an installation under <root> for a\n"
        "prepared learner until its main window is shown, against a bare Qt window.\n\n"
        "import: times reading 5000 rows of a CSV and an .xlsx list and importing them into a\n"
        "category of 5000 words, each against the least the same work costs.\n\n"
        "hostile: reads hostile word lists (a 10 MB line, 60 MB of short or faulty lines,\n"
        "1,000,000 and 4,000,000 \"&\" in an .xlsx, .xlsx shared strings and sheets unpacking\n"
        "past the limit, 3.5 million shared strings, a million rows left out, a ZIP bomb, a\n"
        "hanging .xls reader) as the import window does, with CPU time, peak memory growth\n"
        "against the file's size (the worst beyond a fixed allowance), the longest event-loop\n"
        "stall and the latency of Cancel.\n\n"
        "audio: times 50 quick plays of a 1 s MP3 on the default sound output, from the call to\n"
        "the first samples handed to the output.\n\n"
        "speech: times the first samples of words spoken by the synthetic voice against a stock\n"
        "MP3, and a practice MP3 of 500 spoken words against the same words recorded.\n\n"
        "uninstall: builds a language module with 18 audio folders of 500 MP3 files and times\n"
        "uninstalling it (removed outright) against rm -r of an identical copy.\n\n"
        "find: builds the 17 category tables that Find searches and a rem.dbf of 5000 words each\n"
        "and times View All and a two-letter Find against reading and decrypting the 18 files.\n\n"
        "mp3: builds a practice MP3 of a 500-word category (--records N words) and times it\n"
        "against libsndfile and lame doing the same work.\n\n"
        "compare: builds 17 category tables of 5000 words (--records N) and times the compare\n"
        "window's count of recorded words against reading and decrypting the same files.\n\n"
        "drills: prints a drill of 2000 pairs (--records N) to PDF and times it against a bare\n"
        "QPainter writing the same lines.\n\n"
        "scale: builds (once, in --folder or a folder of the temporary folder) a learner with\n"
        "50,000 words in Custom 1 (--records N) and one with 5,000, the other categories 5,000\n"
        "each, and drives the windows offscreen through a learner's steps: the time, longest\n"
        "event-loop stall and peak resident size of each step at both sizes."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("benchmark"), QStringLiteral("tables or recount"));
    // value() returns this default when --records is absent, so tables gets 100000; recount
    // replaces it further down, and other benchmarks read it only when isSet.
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
    // Handles --help and option errors itself, ending the process.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
#ifdef GLOSSARION_STARTUP_BENCH
    // Startup needs exactly two positional arguments, the second being the installation root; it
    // validates rounds and catches exceptions on its own.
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
    // Audio and speech take no options and run without the exception guard.
    if (args == QStringList { QStringLiteral("audio") })
        return bench::runAudioBench(out, err);
    if (args == QStringList { QStringLiteral("speech") })
        return bench::runSpeechBench(out, err);
#endif
    // A benchmark that throws reports its reason and fails.
    const auto guarded = [&err](const auto &benchmark) {
        try {
            return benchmark();
        } catch (const std::exception &e) {
            err << e.what() << Qt::endl;
            return 2;
        }
    };
    // --rounds as a whole number of at least 1; 0 after telling why not.
    const auto roundsValue = [&] {
        bool ok = false;
        const int rounds = parser.value(roundsOption).toInt(&ok);
        if (ok && rounds >= 1)
            return rounds;
        err << "--rounds takes a whole number of at least 1" << Qt::endl;
        return 0;
    };
    // Import ignores --records.
    if (args == QStringList { QStringLiteral("import") }) {
        bench::ImportBenchOptions importOptions;
        importOptions.rounds = roundsValue();
        importOptions.folder = parser.value(folderOption);
        if (importOptions.rounds < 1)
            return 2;
        return guarded([&] { return bench::runImportBench(importOptions, out, err); });
    }
    if (args == QStringList { QStringLiteral("hostile") }) {
        bench::HostileListsBenchOptions hostile;
        hostile.folder = parser.value(folderOption);
        return guarded([&] { return bench::runHostileListsBench(hostile, out, err); });
    }
#ifdef GLOSSARION_FIND_BENCH
    if (args == QStringList { QStringLiteral("find") }) {
        bench::FindBenchOptions find;
        find.rounds = roundsValue();
        find.folder = parser.value(folderOption);
        if (find.rounds < 1)
            return 2;
        // --records overrides the find benchmark's own default only when given.
        if (parser.isSet(recordsOption)) {
            bool ok = false;
            find.records = parser.value(recordsOption).toInt(&ok);
            if (!ok || find.records < 1) {
                err << "--records takes a whole number of at least 1" << Qt::endl;
                return 2;
            }
        }
        return guarded([&] { return bench::runFindBench(find, out, err); });
    }
#endif
    // Only options actually given override the struct's defaults, and either bad value gives one
    // shared message.
    if (args == QStringList { QStringLiteral("restore") }) {
        bench::RestoreBenchOptions restore;
        bool recordsOk = true;
        bool roundsOk = true;
        if (parser.isSet(recordsOption))
            restore.records = parser.value(recordsOption).toInt(&recordsOk);
        if (parser.isSet(roundsOption))
            restore.rounds = parser.value(roundsOption).toInt(&roundsOk);
        restore.folder = parser.value(folderOption);
        if (!recordsOk || restore.records < 1 || !roundsOk || restore.rounds < 1) {
            err << "--records and --rounds take a whole number of at least 1" << Qt::endl;
            return 2;
        }
        return guarded([&] { return bench::runRestoreBench(restore, out, err); });
    }
    // The options struct is filled in order: folder, then rounds.
    if (args == QStringList { QStringLiteral("uninstall") }) {
        const int rounds = roundsValue();
        if (rounds < 1)
            return 2;
        return guarded([&] {
            return bench::runUninstallBench({ parser.value(folderOption), rounds }, out, err);
        });
    }
    if (args == QStringList { QStringLiteral("mp3") }) {
        bench::Mp3BenchOptions mp3;
        if (parser.isSet(recordsOption)) {
            bool ok = false;
            mp3.words = parser.value(recordsOption).toInt(&ok);
            if (!ok || mp3.words < 1) {
                err << "--records takes a whole number of at least 1" << Qt::endl;
                return 2;
            }
        }
        return bench::runMp3Bench(mp3, out, err);
    }
    // roundsValue always runs here, so a bad --rounds prints its own line before the shared
    // message.
    if (args == QStringList { QStringLiteral("compare") }) {
        bench::CompareBenchOptions compare;
        bool recordsOk = true;
        if (parser.isSet(recordsOption))
            compare.records = parser.value(recordsOption).toInt(&recordsOk);
        compare.rounds = roundsValue();
        compare.folder = parser.value(folderOption);
        if (!recordsOk || compare.records < 1 || compare.rounds < 1) {
            err << "--records and --rounds take a whole number of at least 1" << Qt::endl;
            return 2;
        }
        return guarded([&] { return bench::runCompareBench(compare, out, err); });
    }
#ifdef GLOSSARION_SCALE_BENCH
    if (args == QStringList { QStringLiteral("scale") }) {
        bench::ScaleBenchOptions scale;
        scale.folder = parser.value(folderOption);
        if (parser.isSet(recordsOption)) {
            bool ok = false;
            scale.largeWords = parser.value(recordsOption).toInt(&ok);
            if (!ok || scale.largeWords < 1) {
                err << "--records takes a whole number of at least 1" << Qt::endl;
                return 2;
            }
        }
        return guarded([&] { return bench::runScaleBench(scale, out, err); });
    }
#endif
#ifdef GLOSSARION_DRILLS_BENCH
    if (args == QStringList { QStringLiteral("drills") }) {
        bench::DrillsBenchOptions drills;
        bool recordsOk = true;
        if (parser.isSet(recordsOption))
            drills.pairs = parser.value(recordsOption).toInt(&recordsOk);
        // Rounds are read only when given, keeping the drills default otherwise.
        if (parser.isSet(roundsOption))
            drills.rounds = roundsValue();
        drills.folder = parser.value(folderOption);
        if (!recordsOk || drills.pairs < 1 || drills.rounds < 1) {
            err << "--records and --rounds take a whole number of at least 1" << Qt::endl;
            return 2;
        }
        return guarded([&] { return bench::runDrillsBench(drills, out, err); });
    }
#endif
    // Anything other than exactly "tables" or "recount" gets the usage text and 2.
    const bool recount = args == QStringList { QStringLiteral("recount") };
    if (args != QStringList { QStringLiteral("tables") } && !recount) {
        err << "usage: glossarion-bench tables|recount|restore [--records N] [--folder DIR] "
               "[--rounds N]\n"
               "       glossarion-bench import [--folder DIR] [--rounds N]\n"
               "       glossarion-bench hostile [--folder DIR]\n"
               "       glossarion-bench startup <root> [--rounds N]\n"
               "       glossarion-bench audio|speech\n"
               "       glossarion-bench uninstall [--folder DIR] [--rounds N]\n"
               "       glossarion-bench mp3 [--records N]\n"
               "       glossarion-bench find|compare|drills [--records N] [--folder DIR] [--rounds "
               "N]\n"
               "       glossarion-bench scale [--records N] [--folder DIR]"
            << Qt::endl;
        return 2;
    }

    bench::TableBenchOptions options;
    bool recordsOk = false;
    bool roundsOk = false;
    options.records = parser.value(recordsOption).toInt(&recordsOk);
    options.rounds = parser.value(roundsOption).toInt(&roundsOk);
    options.folder = parser.value(folderOption);
    // Recount without --records takes its own default instead of the tables default of 100000.
    if (recount && !parser.isSet(recordsOption))
        options.records = bench::RecountBenchOptions().records;
    if (!recordsOk || options.records < 1 || !roundsOk || options.rounds < 1) {
        err << "--records and --rounds take a whole number of at least 1" << Qt::endl;
        return 2;
    }

    try {
        // Recount reuses the checked values, passed as records, folder, rounds.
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
