// The intermediate results report: the lines of the results history that the
// analysis wrote while it ran, copied unchanged into the free-text table
// "INTMED".
#pragma once

namespace kestra {

// STATUS 0 when printed or stopped by the user at a page break; -10 after a
// failure of the table printer (the table deleted, its text issued at
// severity 3); the status of the title box when that fails.
void RPRHIS(int& STATUS);

}  // namespace kestra
