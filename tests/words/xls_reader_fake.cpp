// A stand-in for the .xls reader that misbehaves as its workbook's first line says, for the tests
// of how the program takes a reader that fails:
//   crash | hang | flood | exit <code> | reply <bytes written as they are, after this line>
// A reader that hangs first writes its process id to the workbook's path + ".pid".
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    // A workbook's signature before the line is passed over (the program looks for it).
    QByteArray content = file.readAll();
    if (content.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        content.remove(0, 8);
    const qsizetype lineEnd = content.indexOf('\n');
    const QByteArray command = content.left(lineEnd < 0 ? content.size() : lineEnd);
    if (command == "crash")
        std::abort();
    if (command == "hang") {
        QFile pid(file.fileName() + QStringLiteral(".pid"));
        if (pid.open(QIODevice::WriteOnly))
            pid.write(QByteArray::number(QCoreApplication::applicationPid()));
        pid.close();
        std::this_thread::sleep_for(std::chrono::minutes(5));
    }
    if (command == "flood") {
        const QByteArray block(1 << 16, 'x');
        while (std::fwrite(block.constData(), 1, size_t(block.size()), stdout) != 0) { }
        return 0;
    }
    if (command.startsWith("exit "))
        return command.mid(5).toInt();
    if (command == "reply") {
        const QByteArray reply = content.mid(lineEnd + 1);
        std::fwrite(reply.constData(), 1, size_t(reply.size()), stdout);
        return 0;
    }
    return 2;
}
