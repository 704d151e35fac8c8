// Build-time tool: writes the 16 x 16 window icon as square PNG files for the
// desktop's icon theme, scaled by repeating pixels (nearest neighbour) so the
// pixel art stays crisp at every size.
// Usage: scale_icon SOURCE FOLDER NAME SIZE... writes FOLDER/SIZExSIZE/apps/NAME.png
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

int fail(const QString& reason)
{
    std::fprintf(stderr, "scale_icon: %s\n", qPrintable(reason));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        return fail("usage: scale_icon SOURCE FOLDER NAME SIZE...");
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull())
        return fail(QString("cannot read %1").arg(argv[1]));
    const QImage opaque = source.convertToFormat(QImage::Format_RGB32);
    for (int i = 4; i < argc; ++i) {
        bool is_number = false;
        const int size = QString(argv[i]).toInt(&is_number);
        if (!is_number || size < 1)
            return fail(QString("not a size: %1").arg(argv[i]));
        const QString folder = QString("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        const QString path = QString("%1/%2.png").arg(folder, QString::fromLocal8Bit(argv[3]));
        const QImage scaled = opaque.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!QDir().mkpath(folder) || !scaled.save(path, "PNG"))
            return fail(QString("cannot write %1").arg(path));
    }
    return 0;
}
