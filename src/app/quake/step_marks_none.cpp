// The program's own MarkStep: nothing is noted. See step_marks.h.
#include "app/quake/step_marks.h"

namespace tarnel {

void MarkStep(const char*) {}

}  // namespace tarnel
