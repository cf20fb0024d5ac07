// A stand-in for the .xls reader that misbehaves as its workbook's first line says, for the tests
// of how the program takes a reader that fails:
//   crash | hang | flood | exit <code> | reply <bytes written as they are, after this line>
#include <QByteArray>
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
    const QByteArray content = file.readAll();
    const qsizetype lineEnd = content.indexOf('\n');
    const QByteArray command = content.left(lineEnd < 0 ? content.size() : lineEnd);
    if (command == "crash")
        std::abort();
    if (command == "hang")
        std::this_thread::sleep_for(std::chrono::minutes(5));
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
