/*
 * Turns places and applicants into a whole percentage and its text.
 */
#include "Acceptance.h"

#include <algorithm>

namespace careers {

int acceptancePercent(qint64 places, qint64 applicants)
{
    places = std::max<qint64>(places, 0);
    applicants = std::max<qint64>(applicants, 0);
    if (places > applicants)
        return 100;
    // Past this test applicants exceeds places, so the division below never meets zero.
    if (places == applicants)
        return places > 0 ? 100 : 0;
    // Exact integer arithmetic, so that a half is recognised as one.
    const qint64 scaled = places * 100;
    qint64 whole = scaled / applicants;
    const qint64 twiceRest = (scaled % applicants) * 2;
    // For 1 of 8, whole is 12 and the rest 4; doubled it equals applicants, and 12 is even, so it
    // stays.
    if (twiceRest > applicants || (twiceRest == applicants && whole % 2 == 1))
        ++whole;
    return static_cast<int>(whole);
}

QString acceptanceText(qint64 places, qint64 applicants)
{
    return QString::number(acceptancePercent(places, applicants));
}

}
