#pragma once

#include <QString>

// The share of a career's applicants that its places can take in one zone, as the career detail
// shows it: a whole percentage capped at 100.
namespace careers {

// places > applicants: 100. places < applicants: places ÷ applicants × 100 rounded to the nearest
// whole number, halves to the even neighbour (1 of 8 gives 12, 3 of 8 gives 38). Equal: 100 when
// there are places, 0 when there are neither places nor applicants. Negative figures count as 0.
int acceptancePercent(qint64 places, qint64 applicants);
QString acceptanceText(qint64 places, qint64 applicants);

}
