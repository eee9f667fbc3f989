#pragma once

class Connection;

namespace exam {

// Copies the wrong and unanswered work rows (DEX_DIF <> 0) into ADM_EXAMENESDETALLE2 and numbers
// them 1..m in exam order in DEX_ID2; returns m. DEX_ID2 is a permanent column (added once to an
// older database), so preparing a review never changes the table's definition. Connects and
// disconnects.
int prepareReview(Connection& db);

}
