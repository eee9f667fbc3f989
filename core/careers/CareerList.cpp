/*
 * Reads the careers and the zone names from the database into plain values. Zone numbers run from
 * 1 to zoneCount in the database, while the arrays and lists count from 0, so each access shifts
 * by one.
 */
#include "CareerList.h"

#include "core/data/Connection.h"

#include <algorithm>

namespace careers {

std::vector<Career> loadCareers(Connection& db)
{
    QStringList columns { QStringLiteral("CARR_NOMBRE") };
    for (int z = 1; z <= zoneCount; ++z)
        columns << QStringLiteral("CARR_OF_ZONA%1").arg(z) << QStringLiteral("CARR_DE_ZONA%1").arg(z);
    // CARR_ID settles the order of careers whose names sort as equal, so repeated reads list them
    // alike.
    const ResultSet rs
        = db.query(QStringLiteral("Select %1 From CARRERAS Order by CARR_NOMBRE COLLATE UNICODE, CARR_ID")
                       .arg(columns.join(QStringLiteral(", "))));
    std::vector<Career> list;
    list.reserve(static_cast<std::size_t>(rs.count()));
    for (int i = 0; i < rs.count(); ++i) {
        Career c;
        c.name = rs.text(i, QStringLiteral("CARR_NOMBRE"));
        for (int z = 0; z < zoneCount; ++z) {
            c.places[z] = rs.integer(i, QStringLiteral("CARR_OF_ZONA%1").arg(z + 1));
            c.applicants[z] = rs.integer(i, QStringLiteral("CARR_DE_ZONA%1").arg(z + 1));
        }
        list.push_back(std::move(c));
    }
    return list;
}

QStringList defaultZoneNames()
{
    QStringList names;
    for (int z = 1; z <= zoneCount; ++z)
        names << QStringLiteral("Zona %1").arg(z);
    return names;
}

QStringList loadZoneNames(Connection& db)
{
    // Starting from the defaults gives every zone a name: a zone with no row or a blank name keeps
    // "Zona n", and rows numbered outside the range are skipped.
    QStringList names = defaultZoneNames();
    const ResultSet rs = db.query(QStringLiteral("Select ZON_ID, ZON_CORTO from CARR_ZONAS order by ZON_ID"));
    for (int i = 0; i < rs.count(); ++i) {
        const int zone = rs.integer(i, QStringLiteral("ZON_ID"));
        const QString name = rs.text(i, QStringLiteral("ZON_CORTO")).trimmed();
        if (zone >= 1 && zone <= zoneCount && !name.isEmpty())
            names[zone - 1] = name;
    }
    return names;
}

}
