// Writes the pages' filter bar and its script to standard output, for the browser tests and the
// benchmark, which set it above tables of rows of their own.
#include <cstdio>
#include <string>

#include "core/pages/page_filter.h"

int main() {
    const std::string text = tarnel::FilterBarText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
