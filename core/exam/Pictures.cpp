/*
 * Finds the picture names in a stored text and fetches their drawings from the bank, one query for
 * each name.
 */
#include "Pictures.h"

#include "core/data/Connection.h"

#include <QRegularExpression>

namespace exam {

QStringList pictureNames(const QString& stored)
{
    // Matches only when src is the first attribute, in double quotes, with a name free of quotes,
    // angle brackets and ampersands; further attributes may follow.
    static const QRegularExpression img(QStringLiteral("<img src=\"([^\"<>&]+)\"[^>]*>"));
    QStringList names;
    for (auto it = img.globalMatch(stored); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

Pictures readPictures(Connection& db, const QStringList& names)
{
    Pictures found;
    for (const QString& name : names) {
        const ResultSet r
            = db.query(QStringLiteral("SELECT IMG_SVG FROM ADM_IMAGENES WHERE IMG_NOMBRE = :n"), { { "n", name } });
        if (!r.isEmpty())
            found.insert(name, r.bytes(0, QStringLiteral("IMG_SVG")));
    }
    return found;
}

}
