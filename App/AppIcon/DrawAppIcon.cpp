// Draws the application's icon, a scalable drawing, at the fixed sizes of the hicolor icon theme, for
// desktops that read no drawings:
//
//   draw-app-icon <drawing.svg> <theme folder> <name> <size>...
//
// writes <theme folder>/<size>x<size>/apps/<name>.png for each size.
#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 5) {
        std::fprintf(stderr, "usage: draw-app-icon <drawing.svg> <theme folder> <name> <size>...\n");
        return 2;
    }
    const QString drawing = arguments.at(1);
    const QDir theme(arguments.at(2));
    const QString name = arguments.at(3);
    for (const QString& sizeText : arguments.mid(4)) {
        bool isNumber = false;
        const int size = sizeText.toInt(&isNumber);
        if (!isNumber || size < 1) {
            std::fprintf(stderr, "draw-app-icon: %s is no size\n", qUtf8Printable(sizeText));
            return 2;
        }
        QImageReader reader(drawing);
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "draw-app-icon: %s: %s\n", qUtf8Printable(drawing),
                         qUtf8Printable(reader.errorString()));
            return 1;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file = theme.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!theme.mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "draw-app-icon: cannot write %s\n", qUtf8Printable(file));
            return 1;
        }
    }
    return 0;
}
