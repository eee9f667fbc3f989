#pragma once

// After a login: an exam of the student that was left running (a crash, a kill, a closed program) is
// offered again with "Tienes un examen sin terminar (…). ¿Continuarlo?". Yes opens its screen where it
// stood; no leaves it ungraded and clears its work rows.
namespace unfinished_exam {

// Asks about the logged-in student's unfinished exam, if there is one; returns whether it was taken
// up again.
bool offer();

}
