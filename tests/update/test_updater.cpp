// Stands in for the updater in tests: writes its arguments, one per line, to
// the file named by ARM_TEST_UPDATER_LOG (through a temporary file and a
// rename, so a reader never sees half of it).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* log = std::getenv("ARM_TEST_UPDATER_LOG");
    if (!log)
        return 1;
    const std::string partial = std::string(log) + ".partial";
    std::FILE* out = std::fopen(partial.c_str(), "w");
    if (!out)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    if (std::fclose(out) != 0)
        return 1;
    return std::rename(partial.c_str(), log) == 0 ? 0 : 1;
}
