// Starts an office (the program given) and waits to be killed; the reaper test checks
// that the office does not outlive this process.

#include "engine/office/platform/OfficeProcess.h"
#include "engine/word/WordApi.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: office_orphan_helper PROGRAM\n");
        return 2;
    }
    try {
        office::OfficeProcess office(argv[1]);
        std::puts("started");
        std::fflush(stdout);
        for (;;) {
            ::pause();
        }
    } catch (const word::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
