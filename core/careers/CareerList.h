#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class Connection;

// The careers catalogue without its windows: the careers with their places and applicants per zone,
// the zones' short names, and which careers a page of ten shows.
namespace careers {

inline constexpr int zoneCount = 5;

struct Career {
    QString name;
    std::array<qint64, zoneCount> places {}; // an empty figure reads as 0
    std::array<qint64, zoneCount> applicants {};
};

// Every career of the careers database, in alphabetical order of the name.
std::vector<Career> loadCareers(Connection& careersDb);
// The short names of the five zones in zone order; a zone the database lacks is called "Zona n".
QStringList loadZoneNames(Connection& careersDb);
QStringList defaultZoneNames();

}
