#include "app/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace app {

const QList<Face>& faces() {
    static const QList<Face> list{
        {msGothic,
         {QStringLiteral("pomurika-gothic.ttf")},
         QStringLiteral("Pomurika Gothic"),
         QStringLiteral("IPAGothic")},
        {msPGothic,
         {QStringLiteral("pomurika-pgothic.ttf")},
         QStringLiteral("Pomurika PGothic"),
         QStringLiteral("IPAPGothic")},
        // Wide, open digits that a young child reads easily; the big ones in the bold face.
        {digitFace,
         {QStringLiteral("pomurika-sans.ttf"), QStringLiteral("pomurika-sans-bold.ttf")},
         QStringLiteral("Pomurika Sans"),
         QStringLiteral("DejaVu Sans")},
    };
    return list;
}

QStringList fontFolders() {
    const QString bin = QCoreApplication::applicationDirPath();
    return {bin + QStringLiteral("/fonts"),
            QDir::cleanPath(bin + QStringLiteral("/../share/pomurika/fonts"))};
}

namespace {

// The family a trimmed font file brings, once per process: tests start the program often.
QString load(const QString& path) {
    static QHash<QString, QString> loaded;
    if (const auto it = loaded.constFind(path); it != loaded.constEnd())
        return *it;
    QString family;
    if (QFileInfo::exists(path)) {
        const QStringList families =
            QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
        if (!families.isEmpty())
            family = families.first();
    }
    loaded.insert(path, family);
    return family;
}

} // namespace

void installFontSubstitutions(const QStringList& folders) {
    for (const Face& face : faces()) {
        // All the face's files from one folder, or the Debian font alone.
        bool trimmed = false;
        for (const QString& folder : folders) {
            trimmed = true;
            for (const QString& file : face.files)
                trimmed = load(folder + QLatin1Char('/') + file) == face.trimmed && trimmed;
            if (trimmed)
                break;
        }
        QFont::removeSubstitutions(face.designed);
        if (trimmed)
            QFont::insertSubstitutions(face.designed, {face.trimmed, face.system});
        else
            QFont::insertSubstitution(face.designed, face.system);
    }
}

} // namespace app
