// Prints each word ProgramArguments hands over as hex UTF-8, one per line:
// what the tool itself would read, from a program that carries no manifest
// (so no UTF-8 ANSI code page comes to its help).
#include <cstdio>
#include <string>
#include <vector>

#include "os/ProgramText.h"

int main(int argc, char** argv) {
    const auto args = ProgramArguments(argc, argv);
    if (!args)
        return 1;
    for (const std::string& word : *args) {
        for (const char c : word)
            std::printf("%02X", static_cast<unsigned char>(c));
        std::printf("\n");
    }
    return 0;
}
