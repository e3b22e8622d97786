// Writes the templates that the build stages with the program, one for each kind of puzzle the
// new-puzzle wizard offers and the default one, from the code that reads them.
#include "ShippedTemplates.h"

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <template folder>\n", argv[0]);
        return 2;
    }
    try {
        WriteShippedTemplates(argv[1]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
