// ktr90-skinpainter: draws the main window's pictures.
//
//   ktr90-skinpainter OUTDIR                 writes every picture into OUTDIR
//   ktr90-skinpainter --scale 2 OUTDIR       writes them for screens of twice the density,
//                                            as <name>@2x.jpg (the window icons are left
//                                            out: the desktop scales those itself)
//   ktr90-skinpainter --preview DIR [OUTDIR] also writes PNG previews of the window
//
// Needs no display: run it with QT_QPA_PLATFORM=offscreen. It refuses to write pictures
// whose words are clipped or whose slots are not clean, and says where.

#include "art.h"
#include "layout.h"
#include "pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

namespace {

int usage()
{
    QTextStream(stderr) << "usage: ktr90-skinpainter [--scale 1|2] [--preview DIR] OUTDIR\n"
                           "       ktr90-skinpainter --preview DIR\n";
    return 2;
}

bool ensureDir(const QString &path)
{
    if (QDir().mkpath(path))
        return true;
    QTextStream(stderr) << "ktr90-skinpainter: cannot create " << path << "\n";
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString previewDir, outDir;
    int scale = 1;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--preview") && !args.isEmpty())
            previewDir = args.takeFirst();
        else if (a == QLatin1String("--scale") && !args.isEmpty() &&
                 (args.first() == QLatin1String("1") || args.first() == QLatin1String("2")))
            scale = args.takeFirst().toInt();
        else if (!a.startsWith(QLatin1Char('-')) && outDir.isEmpty())
            outDir = a;
        else
            return usage();
    }
    if ((outDir.isEmpty() && previewDir.isEmpty()) || (scale != 1 && !previewDir.isEmpty()))
        return usage();
    skin::setPaintScale(scale);

    QTextStream err(stderr);
    for (const QString &w : skin::fonts().warnings)
        err << "ktr90-skinpainter: warning: " << w << "\n";

    QStringList faults;
    const QMap<QString, QImage> pictures = skin::paintAll(faults);

    if (!previewDir.isEmpty()) {
        if (!ensureDir(previewDir))
            return 1;
        const QMap<QString, QImage> previews = skin::paintPreviews(pictures);
        for (auto it = previews.begin(); it != previews.end(); ++it)
            it.value().save(QDir(previewDir).filePath(it.key() + QStringLiteral(".png")), "PNG");
    }

    for (const QString &f : faults)
        err << "ktr90-skinpainter: " << f << "\n";
    if (!faults.isEmpty())
        return 1;

    if (!outDir.isEmpty()) {
        if (!ensureDir(outDir))
            return 1;
        for (const ktr90::SkinPicture &entry : ktr90::kSkinPictures) {
            const QString name = skin::latin1(entry.name);
            const QImage img = pictures.value(name);
            if (skin::widthOf(img) != entry.width || skin::heightOf(img) != entry.height) {
                err << "ktr90-skinpainter: " << name << " came out " << skin::widthOf(img) << "x" << skin::heightOf(img)
                    << "\n";
                return 1;
            }
            if (scale != 1 && entry.png)
                continue;
            const QString scaled = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
            const QString file = QDir(outDir).filePath(name + scaled + skin::latin1(ktr90::suffixOf(entry)));
            const bool ok =
                entry.png ? img.save(file, "PNG") : img.convertToFormat(QImage::Format_RGB888).save(file, "JPG", 92);
            if (!ok) {
                err << "ktr90-skinpainter: cannot write " << file << "\n";
                return 1;
            }
        }
    }
    return 0;
}
