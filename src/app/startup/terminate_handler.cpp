// What happens to an error that escapes everything: the program ends at once. The library's own
// handler would print the error's type to a console this program does not have, and brings a
// name demangler of some 80 KB into the program for that.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::abort();
}

}  // namespace __gnu_cxx
