// Writes the sample documents into the folder given as the only argument.
#include "SampleDocuments.h"

#include <filesystem>
#include <iostream>

int main(int argc, char* argv[])
{
    // Exactly one argument is accepted; anything else prints the usage line and exits with status
    // 2.
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <output folder>\n";
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code created;
    // An existing folder is not an error here, so the program can be rerun into the same folder.
    std::filesystem::create_directories(folder, created);
    if (created) {
        std::cerr << "cannot create " << folder << ": " << created.message() << "\n";
        return 1;
    }
    for (const samples::SampleDocument& document : samples::sampleDocuments()) {
        std::string error;
        // Writing stops at the first document that fails; documents written before it stay on
        // disk.
        if (!samples::writePackage((folder / document.fileName).string(), document.parts, &error)) {
            std::cerr << error << "\n";
            return 1;
        }
    }
    return 0;
}
